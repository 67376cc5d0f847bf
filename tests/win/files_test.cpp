// Files, folders and folder searches on temporary folders of the Wine prefix.
#include "common/utf8.h"
#include "common/win/files.h"
#include "common/win/folders.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <map>

using namespace tarvik;
using tarvik::test::Exists;
using tarvik::test::TempDir;

namespace {

TEST(FileSizeOf, MissingEmptyHeldAndHuge) {
    TempDir dir;
    EXPECT_EQ(FileSizeOf(dir / L"missing.txt"), 0);

    TempDir::WriteFile(dir / L"empty.txt", "");
    EXPECT_EQ(FileSizeOf(dir / L"empty.txt"), 0);

    TempDir::WriteFile(dir / L"five.txt", "12345");
    EXPECT_EQ(FileSizeOf(dir / L"five.txt"), 5);

    // Held open by a second handle: the size cannot be read without sharing.
    HANDLE held =
        CreateFileW((dir / L"five.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(FileSizeOf(dir / L"five.txt"), -1);
    CloseHandle(held);
    EXPECT_EQ(FileSizeOf(dir / L"five.txt"), 5);

    // 5 GiB (sparse): the low 32 bits, as a signed number.
    HANDLE big = CreateFileW((dir / L"big.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(big, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size{};
    size.QuadPart = 5LL * 1024 * 1024 * 1024;
    ASSERT_TRUE(SetFilePointerEx(big, size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(big));
    CloseHandle(big);
    EXPECT_EQ(FileSizeOf(dir / L"big.bin"), 1073741824);
}

// Recycled items land in the isolated Trash of the test prefix's home, never the real one.
std::wstring TrashFiles() {
    const char* trash = std::getenv("TARVIK_TRASH_DIR");
    EXPECT_NE(trash, nullptr) << "run under scripts/wine-run";
    std::wstring path = L"Z:";
    for (const char* c = trash; c != nullptr && *c != '\0'; ++c)
        path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    return path + L"\\files\\";
}

TEST(RecycleFile, MovesFilesAndFoldersToTheRecycleBin) {
    TempDir dir;
    const std::wstring name = L"recycle-me-文件-" + std::to_wstring(GetTickCount()) + L".txt";
    const std::wstring file = dir / name;
    TempDir::WriteFile(file, "junk");
    EXPECT_TRUE(RecycleFile(file));
    EXPECT_FALSE(Exists(file));
    EXPECT_TRUE(Exists(TrashFiles() + name)) << "not in the isolated Trash " << WideToUtf8(TrashFiles());

    const std::wstring folder = dir / L"recycle-folder";
    CreateDirectoryW(folder.c_str(), nullptr);
    TempDir::WriteFile(folder + L"\\inside.txt", "x");
    EXPECT_TRUE(RecycleFile(folder));
    EXPECT_FALSE(Exists(folder));

    EXPECT_FALSE(RecycleFile(dir / L"never-existed.txt"));
    EXPECT_FALSE(RecycleFile(L""));
}

// A path far beyond the shell's old 256-character buffer: no overrun, and the result tells the truth.
TEST(RecycleFile, LongPathsAreHandledWithoutOverrun) {
    TempDir dir;
    std::wstring path = dir.Path();
    while (path.size() < 300) {
        path += L"\\" + std::wstring(40, L'd');
        CreateDirectoryW((L"\\\\?\\" + path).c_str(), nullptr);
    }
    const std::wstring file = path + L"\\f.txt";
    TempDir::WriteFile(L"\\\\?\\" + file, "x");
    ASSERT_TRUE(Exists(L"\\\\?\\" + file));
    const bool recycled = RecycleFile(file);
    EXPECT_EQ(recycled, !Exists(L"\\\\?\\" + file));
    // The folder's own removal cannot walk a tree this deep: take it down from the bottom.
    DeleteFileW((L"\\\\?\\" + file).c_str());
    for (; path.size() > dir.Path().size(); path.resize(path.rfind(L'\\')))
        RemoveDirectoryW((L"\\\\?\\" + path).c_str());
}

TEST(Files, FileOrFolderWhateverTheAttributes) {
    TempDir dir;
    const std::wstring file = dir / L"hidden.sys";
    const std::wstring folder = dir / L"文件夹";
    TempDir::WriteFile(file, "x");
    CreateDirectoryW(folder.c_str(), nullptr);
    constexpr DWORD kLockedDown = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    for (const DWORD attributes : {DWORD{FILE_ATTRIBUTE_NORMAL}, kLockedDown}) {
        for (const std::wstring& path : {file, folder})
            SetFileAttributesW(path.c_str(), attributes);
        const struct {
            std::wstring path;
            bool exists, isFile, isDirectory;
        } cases[] = {
            {file, true, true, false},
            {folder, true, false, true},
            {folder + L"\\", true, false, true},
            {dir / L"missing.txt", false, false, false},
            {dir / L"missing\\deeper.txt", false, false, false},
            {L"", false, false, false},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(PathExists(c.path), c.exists) << WideToUtf8(c.path) << " " << attributes;
            EXPECT_EQ(IsFile(c.path), c.isFile) << WideToUtf8(c.path) << " " << attributes;
            EXPECT_EQ(IsDirectory(c.path), c.isDirectory) << WideToUtf8(c.path) << " " << attributes;
        }
    }
    for (const std::wstring& path : {file, folder})
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL); // so the folder can be removed
}

TEST(FileFind, WalksTheEntriesOfAPattern) {
    TempDir dir;
    TempDir::WriteFile(dir / L"a.txt", "x");
    TempDir::WriteFile(dir / L"b.log", "x");
    CreateDirectoryW((dir / L"sub").c_str(), nullptr);

    std::map<std::wstring, bool> all; // name -> is a folder
    int dots = 0;
    for (FileFind find(dir / L"*"); find; find.Next()) {
        if (find.IsDotEntry())
            ++dots;
        else
            all[find.Entry().cFileName] = find.IsDirectory();
    }
    EXPECT_EQ(all, (std::map<std::wstring, bool>{{L"a.txt", false}, {L"b.log", false}, {L"sub", true}}));
    EXPECT_EQ(dots, 2) << "\".\" and \"..\" are listed and recognised";

    std::vector<std::wstring> texts;
    for (FileFind find(dir / L"*.txt"); find; find.Next())
        texts.push_back(find.Entry().cFileName);
    EXPECT_EQ(texts, std::vector<std::wstring>{L"a.txt"});

    FileFind none(dir / L"missing\\*");
    EXPECT_FALSE(none);
    none.Next();
    EXPECT_FALSE(none) << "an ended search stays ended";
}

TEST(Directories, AppDirAndSystemDir) {
    const std::wstring app = AppDir();
    ASSERT_FALSE(app.empty());
    EXPECT_EQ(app.back(), L'\\');
    EXPECT_TRUE(Exists(app + L"win_tests.exe"));

    const std::wstring system = SystemDir();
    ASSERT_FALSE(system.empty());
    EXPECT_NE(system.back(), L'\\');
    EXPECT_TRUE(Exists(system + L"\\kernel32.dll"));
}

TEST(Directories, TheWindowsDirectoryHoldsTheSystemDirectory) {
    const std::wstring windows = WindowsDir();
    ASSERT_FALSE(windows.empty());
    EXPECT_NE(windows.back(), L'\\');
    EXPECT_TRUE(IsDirectory(windows));
    const std::wstring system = SystemDir();
    ASSERT_GT(system.size(), windows.size());
    EXPECT_EQ(_wcsnicmp(system.c_str(), windows.c_str(), windows.size()), 0);
    EXPECT_EQ(system[windows.size()], L'\\');
}

} // namespace
