// Benchmark of the deep clean's walk, run under Wine by run_junk_walk_bench.sh: on one generated tree, in
// one run, the seven separate extension passes against our single walk, and our walk against one bare
// enumeration of the same tree (the physical limit of a directory walk).
#include "common/win/files.h"
#include "tools/cleanup/TfrmCleanTemp.h"
#include "tools/cleanup/junk_walk.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace tarvik;
using namespace tarvik::cleanup;

namespace {

constexpr int kTopFolders = 100;
constexpr int kSubFolders = 99;          // per top folder: 100 + 100 * 99 = 10,000 folders
constexpr int kFilesPerFolder = 10;      // 100,000 files
constexpr int kTopFoldersInWindows = 30; // the Windows directory holds about a third of the drive
constexpr int kJunkEveryNthFolder = 5;   // one junk-extension file in every fifth folder: 2,000 candidates
constexpr int kRuns = 3;

const wchar_t* const kPlainExtensions[] = {L".dll", L".exe", L".txt", L".dat", L".ini",
                                           L".png", L".htm", L".xml", L".cfg", L".sys"};
const wchar_t* const kJunkExtensions[] = {L".tmp", L"._mp", L".LOG", L".gid", L".chk", L".Old", L".bak"};

void Touch(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
}

void FillFolder(const std::wstring& folder, int index) {
    CreateDirectoryW(folder.c_str(), nullptr);
    for (int file = 0; file < kFilesPerFolder; ++file) {
        const bool junk = file == 0 && index % kJunkEveryNthFolder == 0;
        const wchar_t* extension =
            junk ? kJunkExtensions[(index / kJunkEveryNthFolder) % std::size(kJunkExtensions)] : kPlainExtensions[file];
        Touch(folder + L"\\file" + std::to_wstring(file) + extension);
    }
}

// Builds the tree once; a marker file says it is complete.
void MakeTree(const std::wstring& root) {
    const std::wstring marker = root + L"\\complete.marker";
    if (GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES)
        return;
    std::printf("creating the tree in %ls ...\n", root.c_str());
    CreateDirectoryW(root.c_str(), nullptr);
    CreateDirectoryW((root + L"\\Windows").c_str(), nullptr);
    int index = 0;
    for (int top = 0; top < kTopFolders; ++top) {
        const std::wstring parent = top < kTopFoldersInWindows ? root + L"\\Windows" : root;
        const std::wstring topFolder = parent + L"\\folder" + std::to_wstring(top);
        FillFolder(topFolder, index++);
        for (int sub = 0; sub < kSubFolders; ++sub)
            FillFolder(topFolder + L"\\sub" + std::to_wstring(sub), index++);
    }
    Touch(marker);
}

// One bare enumeration: every entry listed once, folders entered, nothing else.
std::size_t BareEnumeration(std::wstring& folder) {
    std::size_t entries = 0;
    const std::size_t length = folder.size();
    folder += L"\\*";
    WIN32_FIND_DATAW entry{};
    HANDLE find = FindFirstFileW(folder.c_str(), &entry);
    folder.resize(length);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do {
        ++entries;
        const wchar_t* name = entry.cFileName;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
            !(name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0)))) {
            folder += L'\\';
            folder += name;
            entries += BareEnumeration(folder);
            folder.resize(length);
        }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return entries;
}

// The hooks the cleaner window gives its walk: the stop request, the folder for the label, and a hand-over
// to the window at an entry or folder when the last one is a few milliseconds old (here a hand-over posts
// one message to this thread and takes it back).
WalkHooks WindowLikeHooks(const bool& stop, unsigned long& lastPass, std::wstring& shown) {
    WalkHooks hooks;
    auto passWhenDue = [&lastPass] {
        if (GetTickCount() - lastPass >= TfrmCleanTemp::kHandOverMs) {
            PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            lastPass = GetTickCount();
        }
    };
    hooks.stopRequested = [&stop] { return stop; };
    hooks.enterFolder = [&shown, passWhenDue](const std::wstring& folder) {
        shown = folder;
        passWhenDue();
    };
    hooks.perEntry = passWhenDue;
    return hooks;
}

using Rows = std::vector<std::pair<std::wstring, int>>;

template <typename Work> double Seconds(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::printf("usage: junk_walk_bench <tree folder>\n");
        return 2;
    }
    const std::wstring root = argv[1];
    MakeTree(root);
    SystemLocations locations;
    locations.driveRoot = root + L"\\";
    locations.windowsDirectory = root + L"\\Windows";

    bool stop = false;
    unsigned long lastPass = 0;
    std::wstring shown;
    const WalkHooks hooks = WindowLikeHooks(stop, lastPass, shown);

    std::wstring folder = root;
    const std::size_t entries = BareEnumeration(folder); // warms the file system's caches
    Rows ours;
    Rows seven;
    std::vector<double> bare, one, sevenWalks;
    for (int run = 0; run < kRuns; ++run) {
        bare.push_back(Seconds([&] {
            folder = root;
            BareEnumeration(folder);
        }));
        one.push_back(Seconds([&] {
            ours.clear();
            ListDeepClean(locations, hooks, &FileSizeOf,
                          [&](const std::wstring& p, int g) { ours.emplace_back(p, g); });
        }));
        sevenWalks.push_back(Seconds([&] {
            seven.clear();
            for (const auto& pass : kDeepCleanPasses)
                ListFolderPass(pass.root == PassRoot::SystemDrive ? locations.driveRoot : locations.windowsDirectory,
                               std::wstring(pass.extension), pass.group, hooks, &FileSizeOf,
                               [&](const std::wstring& p, int g) { seven.emplace_back(p, g); });
        }));
    }
    std::printf("tree: %zu entries, %zu junk rows, same rows as seven walks: %s\n", entries, ours.size(),
                ours == seven ? "yes" : "NO");
    std::printf("bare_enumeration_s %.4f\n", Median(bare));
    std::printf("one_walk_s %.4f\n", Median(one));
    std::printf("seven_walks_s %.4f\n", Median(sevenWalks));
    return ours == seven ? 0 : 1;
}
