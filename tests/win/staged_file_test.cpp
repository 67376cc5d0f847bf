#include "common/win/staged_file.h"
#include "file_bytes.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tarvik;
using tarvik::test::AsBytes;
using tarvik::test::Exists;
using tarvik::test::ReadAll;
using tarvik::test::TempDir;

namespace {

// Names in the folder, so a test sees any temporary file left behind.
std::vector<std::wstring> Names(const std::wstring& folder) {
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().wstring());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(StagedFile, ReplacesOrCreatesTheFileAndLeavesNothingElse) {
    TempDir dir;
    const std::wstring target = dir / L"report.htm";
    TempDir::WriteFile(target, "old content, longer than the new one");
    EXPECT_TRUE(WriteFileReplacing(target, AsBytes("new")));
    EXPECT_EQ(ReadAll(target), "new");

    const std::wstring created = dir / L"新文件.dat";
    EXPECT_TRUE(WriteFileReplacing(created, AsBytes(std::string(3 << 20, 'x')))); // several write pieces
    EXPECT_EQ(ReadAll(created), std::string(3 << 20, 'x'));
    EXPECT_TRUE(WriteFileReplacing(created, {}));
    EXPECT_EQ(ReadAll(created), "");
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::wstring>{L"report.htm", L"新文件.dat"}));
}

TEST(StagedFile, FailureLeavesTheOldFileAndNoTemporaryFile) {
    TempDir dir;
    const std::wstring target = dir / L"tarvik.exe";
    TempDir::WriteFile(target, "old program");
    {
        // Held open without any sharing: the system refuses to replace it.
        HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(WriteFileReplacing(target, AsBytes("new program")));
        CloseHandle(held);
    }
    EXPECT_EQ(ReadAll(target), "old program");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::wstring>{L"tarvik.exe"});

    EXPECT_FALSE(WriteFileReplacing(dir / L"missing\\a.txt", AsBytes("x"))); // no such folder
    std::filesystem::create_directory(dir / L"folder");
    EXPECT_FALSE(WriteFileReplacing(dir / L"folder", AsBytes("x"))); // a folder is not replaced
    EXPECT_TRUE(std::filesystem::is_directory(dir / L"folder"));
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::wstring>{L"folder", L"tarvik.exe"}));
}

TEST(StagedFile, AnUncommittedStagedFileGoesAway) {
    TempDir dir;
    const std::wstring target = dir / L"a.txt";
    TempDir::WriteFile(target, "old");
    std::wstring temporary;
    {
        auto staged = StagedFile::Write(target, AsBytes("new"));
        ASSERT_TRUE(staged);
        temporary = staged->TemporaryPath();
        EXPECT_EQ(ReadAll(temporary), "new");
        EXPECT_EQ(std::filesystem::path(temporary).parent_path(), std::filesystem::path(dir.Path()));
    }
    EXPECT_FALSE(Exists(temporary));
    EXPECT_EQ(ReadAll(target), "old");
}

} // namespace
