// Deleting and recycling without following links, on temporary folders of the Wine prefix. The links are
// Unix symbolic links, which Wine shows as reparse points and follows when a path is opened through them.
#include "common/win/link_safe_delete.h"
#include "folder_link.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

using namespace tarvik;
using tarvik::test::Exists;
using tarvik::test::TempDir;

namespace {

void MakeFolder(const std::wstring& path) {
    ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr)) << GetLastError();
}

TEST(DeleteFileWithoutLinks, DeletesAFileBelowItsRootAndRefusesEveryPathThatIsNot) {
    TempDir dir;
    MakeFolder(dir / L"scan");
    MakeFolder(dir / L"scan\\sub");
    MakeFolder(dir / L"elsewhere");
    MakeFolder(dir / L"scanner");
    const std::wstring root = dir / L"scan";

    struct Case {
        const char* what;
        std::wstring planted; // a file made before the call ("" for none)
        std::wstring path;    // what the caller hands over
        std::wstring root;
        RemoveResult expected;
    };
    const Case cases[] = {
        {"listed file", root + L"\\sub\\a.tmp", root + L"\\sub\\a.tmp", root, RemoveResult::kRemoved},
        {"other letter case and slashes", root + L"\\sub\\b.tmp", dir.Path() + L"/SCAN/sub/B.TMP", root,
         RemoveResult::kRemoved},
        {"long form", root + L"\\c.tmp", L"\\\\?\\" + root + L"\\c.tmp", root, RemoveResult::kRemoved},
        {"drive root as root", root + L"\\d.tmp", root + L"\\d.tmp", L"", RemoveResult::kRemoved},
        {"already gone", L"", root + L"\\gone.tmp", root, RemoveResult::kMissing},
        {"folder on the path gone", L"", root + L"\\nofolder\\gone.tmp", root, RemoveResult::kMissing},
        {"beside the root", dir / L"elsewhere\\e.tmp", dir / L"elsewhere\\e.tmp", root, RemoveResult::kOutsideRoot},
        {"a folder that merely starts alike", dir / L"scanner\\h.tmp", dir / L"scanner\\h.tmp", root,
         RemoveResult::kOutsideRoot},
        {"up and out with ..", dir / L"elsewhere\\f.tmp", root + L"\\..\\elsewhere\\f.tmp", root,
         RemoveResult::kOutsideRoot},
        {"relative name", L"", L"unknown", L"", RemoveResult::kOutsideRoot},
        {"the root itself", L"", root, root, RemoveResult::kOutsideRoot},
        {"another drive", L"", L"Z:\\tmp\\x.tmp", root, RemoveResult::kOutsideRoot},
        {"a network path", L"", L"\\\\server\\share\\x.tmp", L"", RemoveResult::kOutsideRoot},
        {"a stream", root + L"\\g.tmp", root + L"\\g.tmp:extra", root, RemoveResult::kOutsideRoot},
        {"a folder", L"", root + L"\\sub", root, RemoveResult::kFailed},
    };
    for (const Case& c : cases) {
        if (!c.planted.empty())
            TempDir::WriteFile(c.planted, "junk");
        EXPECT_EQ(DeleteFileWithoutLinks(c.path, {.root = c.root}), c.expected) << c.what;
        if (!c.planted.empty()) {
            EXPECT_EQ(Exists(c.planted), c.expected != RemoveResult::kRemoved) << c.what;
        }
    }
    EXPECT_TRUE(Exists(root + L"\\sub"));
}

TEST(DeleteFileWithoutLinks, ClearsReadOnlyOnlyWhenAskedAndLeavesFilesHeldOpen) {
    TempDir dir;
    const std::wstring file = dir / L"read-only.dll";
    TempDir::WriteFile(file, "x");
    ASSERT_TRUE(
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    EXPECT_EQ(DeleteFileWithoutLinks(file, {.root = dir.Path()}), RemoveResult::kFailed);
    EXPECT_TRUE(Exists(file));
    EXPECT_EQ(DeleteFileWithoutLinks(file, {.root = dir.Path(), .clearAttributes = true}), RemoveResult::kRemoved);
    EXPECT_FALSE(Exists(file));

    const std::wstring held = dir / L"held.dat";
    TempDir::WriteFile(held, "x");
    const HANDLE other = CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_EQ(DeleteFileWithoutLinks(held, {.root = L"", .clearAttributes = true}), RemoveResult::kFailed);
    CloseHandle(other);
    EXPECT_TRUE(Exists(held));
}

// A folder that was scanned is swapped for a link to another folder holding a file of the same name: the
// file behind the link survives, whichever root the caller gives and wherever on the path the link is.
TEST(DeleteFileWithoutLinks, RefusesAPathThroughALinkSwappedInAfterTheScan) {
    TempDir dir;
    TempDir target;
    MakeFolder(target / L"deeper");
    const std::wstring victim = target / L"deeper\\victim.dll";
    TempDir::WriteFile(victim, "system file");
    MakeFolder(dir / L"scan");
    const std::wstring root = dir / L"scan";

    // As listed: scan\user\deeper\victim.dll. Then "user" is renamed away and a link put in its place.
    MakeFolder(root + L"\\user");
    MakeFolder(root + L"\\user\\deeper");
    TempDir::WriteFile(root + L"\\user\\deeper\\victim.dll", "junk");
    ASSERT_TRUE(MoveFileW((root + L"\\user").c_str(), (root + L"\\user-moved").c_str()));
    test::ScopedLink link(root + L"\\user", target.Path());
    ASSERT_TRUE(link.Made());
    ASSERT_TRUE(Exists(root + L"\\user\\deeper\\victim.dll")); // the text now leads to the target

    const std::wstring listed = root + L"\\user\\deeper\\victim.dll";
    EXPECT_EQ(DeleteFileWithoutLinks(listed, {.root = root}), RemoveResult::kLinkOnPath);
    EXPECT_EQ(DeleteFileWithoutLinks(listed, {.root = L"", .clearAttributes = true}), RemoveResult::kLinkOnPath);
    EXPECT_EQ(RecycleWithoutLinks(listed, {.root = root}), RemoveResult::kLinkOnPath);
    EXPECT_EQ(RecycleWithoutLinks(root + L"\\user\\deeper", {}), RemoveResult::kLinkOnPath);
    // The link itself is no folder of the user's to recycle either.
    EXPECT_EQ(RecycleWithoutLinks(root + L"\\user", {.root = root}), RemoveResult::kLinkOnPath);
    EXPECT_EQ(TempDir::ReadFile(victim), "system file");
    EXPECT_TRUE(Exists(root + L"\\user-moved\\deeper\\victim.dll"));

    // The link below the root given as root is trusted, as its caller named it.
    EXPECT_EQ(DeleteFileWithoutLinks(listed, {.root = root + L"\\user"}), RemoveResult::kRemoved);
    EXPECT_FALSE(Exists(victim));
}

TEST(RecycleWithoutLinks, RecyclesFilesAndFoldersBelowTheRoot) {
    TempDir dir;
    MakeFolder(dir / L"folder");
    TempDir::WriteFile(dir / L"folder\\inside.txt", "x");
    TempDir::WriteFile(dir / L"file.txt", "x");
    EXPECT_EQ(RecycleWithoutLinks(dir / L"folder", {.root = dir.Path()}), RemoveResult::kRemoved);
    EXPECT_EQ(RecycleWithoutLinks(dir / L"file.txt", {}), RemoveResult::kRemoved);
    EXPECT_FALSE(Exists(dir / L"folder"));
    EXPECT_FALSE(Exists(dir / L"file.txt"));
    EXPECT_EQ(RecycleWithoutLinks(dir / L"file.txt", {}), RemoveResult::kMissing);
    EXPECT_EQ(RecycleWithoutLinks(L"folder", {}), RemoveResult::kOutsideRoot);
}

// Trees deeper than the Win32 functions' 260 characters are opened name by name, so length is no limit.
TEST(DeleteFileWithoutLinks, DeletesBeyondTheWin32PathLength) {
    TempDir dir;
    std::wstring path = dir.Path();
    while (path.size() < 400) {
        path += L"\\" + std::wstring(40, L'd');
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + path).c_str(), nullptr));
    }
    const std::wstring file = path + L"\\deep.tmp";
    TempDir::WriteFile(L"\\\\?\\" + file, "x");
    ASSERT_TRUE(Exists(L"\\\\?\\" + file));
    EXPECT_EQ(DeleteFileWithoutLinks(file, {.root = dir.Path()}), RemoveResult::kRemoved);
    EXPECT_FALSE(Exists(L"\\\\?\\" + file));
}

} // namespace
