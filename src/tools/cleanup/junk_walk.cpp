#include "tools/cleanup/junk_walk.h"

#include "common/ascii_text.h"
#include "common/file_names.h"
#include "common/win/files.h"
#include "common/win/folders.h"

#include <string_view>

namespace tarvik::cleanup {
namespace {

constexpr std::wstring_view kWholeFolder = L".*";

bool Stopped(const WalkHooks& hooks) {
    return hooks.stopRequested && hooks.stopRequested();
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && lstrcmpiW(a.c_str(), b.c_str()) == 0;
}

// A folder a walk may start in: it exists and is not itself a link.
bool IsWalkableFolder(const std::wstring& folder) {
    // Asked without the trailing backslash: with it, the system answers for a link's target.
    std::wstring path = folder;
    while (path.size() > 3 && path.back() == L'\\')
        path.pop_back();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// Depth-first walk of `folder` (which ends with a backslash; extended in place and restored). Reparse
// points are neither entered nor handed on: a link's target may lie anywhere, even in the user's files.
// `onFolder(folder, entering)` brackets each folder; `onFile(folder, entry)` sees each file.
template <typename OnFile, typename OnFolder>
void Walk(std::wstring& folder, const WalkHooks& hooks, OnFile& onFile, OnFolder& onFolder) {
    if (Stopped(hooks))
        return;
    if (hooks.enterFolder)
        hooks.enterFolder(folder);
    onFolder(folder, true);
    const std::size_t length = folder.size();
    folder.push_back(L'*');
    FileFind find(folder);
    folder.resize(length);
    for (; find; find.Next()) {
        if (hooks.perEntry)
            hooks.perEntry();
        const WIN32_FIND_DATAW& entry = find.Entry();
        if (find.IsDotEntry() || (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            continue;
        if (find.IsDirectory()) {
            if (!Stopped(hooks)) {
                folder.append(entry.cFileName);
                folder.push_back(L'\\');
                Walk(folder, hooks, onFile, onFolder);
                folder.resize(length);
            }
            continue;
        }
        onFile(folder, entry);
    }
    onFolder(folder, false);
}

auto NoFolderEvents = [](const std::wstring&, bool) {};

} // namespace

SystemLocations SystemLocations::ForWindowsDirectory(const std::wstring& windowsDirectory) {
    SystemLocations locations;
    locations.windowsDirectory = TrimBlanks(windowsDirectory);
    if (!locations.windowsDirectory.empty())
        locations.driveRoot = std::wstring(1, locations.windowsDirectory[0]) + L":\\";
    return locations;
}

SystemLocations SystemLocations::OfThisSystem() {
    return ForWindowsDirectory(WindowsDir());
}

std::vector<std::wstring> SystemLocations::JunkFolders() const {
    if (windowsDirectory.empty())
        return {};
    const std::wstring windows = WithTrailingBackslash(windowsDirectory);
    return {driveRoot + L"recycled", windows + L"prefetch", windows + L"temp"};
}

std::wstring SystemLocations::ScanRootOf(int group) const {
    const std::vector<std::wstring> folders = JunkFolders();
    for (std::size_t i = 0; i < folders.size(); ++i)
        if (kJunkFolderGroups[i] == group)
            return folders[i];
    return driveRoot;
}

void ListFolderPass(const std::wstring& path, const std::wstring& fileExt, int gpid, const WalkHooks& hooks,
                    const SizeOfFile& sizeOf, const RowSink& addone) {
    if (Stopped(hooks))
        return;
    std::wstring folder = WithTrailingBackslash(std::wstring(TrimBlanks(path)));
    if (!IsWalkableFolder(folder))
        return;
    const bool wholeFolder = fileExt == kWholeFolder;
    std::wstring file;
    auto onFile = [&](const std::wstring& in, const WIN32_FIND_DATAW& entry) {
        int group = gpid;
        if (!wholeFolder) {
            if (Stopped(hooks) || !PassTakes(fileExt, entry.cFileName))
                return;
            group = GroupOfExtension(ExtensionOf(entry.cFileName));
        }
        file.assign(in).append(entry.cFileName);
        if (sizeOf(file) >= 0)
            addone(file, group);
    };
    Walk(folder, hooks, onFile, NoFolderEvents);
}

void ListDeepClean(const SystemLocations& locations, const WalkHooks& hooks, const SizeOfFile& sizeOf,
                   const RowSink& addone) {
    if (locations.windowsDirectory.empty())
        return;
    const std::wstring windows = WithTrailingBackslash(locations.windowsDirectory);
    DeepCleanBuckets buckets;
    // While the walk is below the Windows directory: the length of the walk's spelling of that directory,
    // so that the Windows-directory pass's rows are spelt as its own walk would spell them.
    std::size_t windowsPrefix = std::wstring::npos;
    bool windowsWalked = false;
    auto onFolder = [&](const std::wstring& folder, bool entering) {
        if (entering && windowsPrefix == std::wstring::npos && SamePath(folder, windows)) {
            windowsPrefix = folder.size();
            windowsWalked = true;
        } else if (!entering && windowsPrefix == folder.size() && SamePath(folder, windows)) {
            windowsPrefix = std::wstring::npos;
        }
    };
    std::wstring file;
    auto onFile = [&](const std::wstring& folder, const WIN32_FIND_DATAW& entry) {
        if (Stopped(hooks))
            return;
        const int pass = DeepCleanBuckets::PassFor(entry.cFileName, windowsPrefix != std::wstring::npos);
        if (pass < 0)
            return;
        file.assign(folder).append(entry.cFileName);
        if (sizeOf(file) < 0)
            return;
        if (kDeepCleanPasses[pass].root == PassRoot::WindowsDirectory)
            buckets.Add(pass, windows + file.substr(windowsPrefix));
        else
            buckets.Add(pass, file);
    };
    std::wstring root = WithTrailingBackslash(std::wstring(TrimBlanks(locations.driveRoot)));
    if (!Stopped(hooks) && IsWalkableFolder(root))
        Walk(root, hooks, onFile, onFolder);

    // The drive's walk did not pass through the Windows directory (spelt differently, or reached only
    // through a link): its pass walks it on its own.
    if (!windowsWalked) {
        for (int pass = 0; pass < kDeepCleanPassCount; ++pass) {
            const auto& p = kDeepCleanPasses[pass];
            if (p.root == PassRoot::WindowsDirectory)
                ListFolderPass(windows, std::wstring(p.extension), p.group, hooks, sizeOf,
                               [&](const std::wstring& path, int) { buckets.Add(pass, path); });
        }
    }
    for (const auto& row : buckets.InPassOrder())
        addone(row.path, row.group);
}

void ForEachFile(const std::wstring& path, const std::function<void(const std::wstring& file)>& visit) {
    std::wstring folder = WithTrailingBackslash(std::wstring(TrimBlanks(path)));
    if (!IsWalkableFolder(folder))
        return;
    const WalkHooks none;
    std::wstring file;
    auto onFile = [&](const std::wstring& in, const WIN32_FIND_DATAW& entry) {
        file.assign(in).append(entry.cFileName);
        visit(file);
    };
    Walk(folder, none, onFile, NoFolderEvents);
}

wchar_t SystemDecimalSeparator() {
    wchar_t separator[4] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 4) > 0 && separator[0] != L'\0')
        return separator[0];
    return L'.';
}

} // namespace tarvik::cleanup
