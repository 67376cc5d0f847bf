// Files, folders and folder searches on a temporary folder of the Wine prefix.
#include "common/win/files.h"
#include "common/win/folders.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <map>

using namespace tarvik;
using tarvik::test::Exists;
using tarvik::test::TempDir;

namespace {

TEST(Files, FileOrFolderWhateverTheAttributes) {
    TempDir dir;
    TempDir::WriteFile(dir / L"plain.txt", "x");
    TempDir::WriteFile(dir / L"hidden.sys", "x");
    SetFileAttributesW((dir / L"hidden.sys").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    CreateDirectoryW((dir / L"文件夹").c_str(), nullptr);
    const struct {
        std::wstring path;
        bool exists, file, directory;
    } cases[] = {
        {dir / L"plain.txt", true, true, false},
        {dir / L"hidden.sys", true, true, false},
        {dir / L"文件夹", true, false, true},
        {dir / L"文件夹\\", true, false, true},
        {dir / L"missing.txt", false, false, false},
        {dir / L"missing\\deeper.txt", false, false, false},
        {L"", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathExists(c.path), c.exists) << c.path.size();
        EXPECT_EQ(IsFile(c.path), c.file) << c.path.size();
        EXPECT_EQ(IsDirectory(c.path), c.directory) << c.path.size();
    }
}

TEST(Files, DeleteFileForcedClearsTheAttributesFirst) {
    TempDir dir;
    const std::wstring file = dir / L"locked-down.exe";
    TempDir::WriteFile(file, "MZ");
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    EXPECT_TRUE(DeleteFileForced(file));
    EXPECT_FALSE(Exists(file));
    EXPECT_FALSE(DeleteFileForced(file));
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
