// The junk walks on real folders under Wine: one walk of the drive gives exactly the seven passes' rows,
// and no walk lists or enters what lies behind a link.
#include "cleanup_test_support.h"
#include "common/ascii_text.h"
#include "common/win/files.h"
#include "tools/cleanup/junk_walk.h"

#include <gtest/gtest.h>

using namespace tarvik;
using namespace tarvik::cleanup;

namespace {

using Rows = std::vector<std::pair<std::wstring, int>>;

RowSink Into(Rows& rows) {
    return [&rows](const std::wstring& path, int group) { rows.emplace_back(path, group); };
}

// The deep clean as seven separate walks, one per extension pass.
Rows SevenWalks(const SystemLocations& locations) {
    Rows rows;
    for (const auto& pass : kDeepCleanPasses)
        ListFolderPass(pass.root == PassRoot::SystemDrive ? locations.driveRoot : locations.windowsDirectory,
                       std::wstring(pass.extension), pass.group, {}, &FileSizeOf, Into(rows));
    return rows;
}

bool Listed(const Rows& rows, const std::wstring& path, int group) {
    return std::find(rows.begin(), rows.end(), std::make_pair(path, group)) != rows.end();
}

// A small "system drive" with a Windows directory in it, junk of every kind at several depths.
class FakeDrive : public ::testing::Test {
protected:
    void SetUp() override {
        for (const wchar_t* folder : {L"Windows", L"Windows\\temp", L"Windows\\System32", L"Windows\\System32\\deep",
                                      L"Program Files", L"Program Files\\App", L"Users", L"Users\\me"})
            CreateDirectoryW((drive / folder).c_str(), nullptr);
        for (const wchar_t* file :
             {L"boot.log", L"a.TmP", L"Windows\\setup.log", L"Windows\\win.bak", L"Windows\\temp\\x.tmp",
              L"Windows\\temp\\y._mp", L"Windows\\System32\\old.OLD", L"Windows\\System32\\deep\\z.Bak",
              L"Windows\\System32\\deep\\frag.chk", L"Windows\\System32\\keep.dll", L"Program Files\\App\\help.gid",
              L"Program Files\\App\\app.bak", L"Program Files\\App\\app.exe", L"Users\\me\\notes.txt",
              L"Users\\me\\b.tmp", L"Users\\me\\c.log"})
            test::WriteFileOfSize(drive / file, 10);
        locations.driveRoot = drive.Path() + L"\\";
        locations.windowsDirectory = drive / L"Windows";
    }
    test::TempDir drive;
    SystemLocations locations;
};

TEST_F(FakeDrive, OneWalkGivesTheRowsGroupsAndOrderOfTheSevenPasses) {
    Rows ours;
    ListDeepClean(locations, {}, &FileSizeOf, Into(ours));
    const Rows seven = SevenWalks(locations);
    EXPECT_EQ(ours, seven);

    // And they are the right rows: every junk extension in its group, ".bak" only in the Windows directory.
    EXPECT_EQ(ours.size(), 12u);
    EXPECT_TRUE(Listed(ours, drive / L"a.TmP", kGroupTempFiles));
    EXPECT_TRUE(Listed(ours, drive / L"Windows\\temp\\y._mp", kGroupTempFiles));
    EXPECT_TRUE(Listed(ours, drive / L"Program Files\\App\\help.gid", kGroupIndexes));
    EXPECT_TRUE(Listed(ours, drive / L"Windows\\System32\\deep\\frag.chk", kGroupFragments));
    EXPECT_TRUE(Listed(ours, drive / L"Windows\\System32\\deep\\z.Bak", kGroupBackups));
    EXPECT_FALSE(Listed(ours, drive / L"Program Files\\App\\app.bak", kGroupBackups));
    // Groups come pass by pass: temporary files first, the Windows directory's backups last.
    std::vector<int> groups;
    for (const auto& row : ours)
        groups.push_back(row.second);
    EXPECT_TRUE(std::is_sorted(groups.begin(), groups.end()));
    EXPECT_EQ(ours.back().first.substr(ours.back().first.size() - 4), L".bak");
}

TEST_F(FakeDrive, WindowsDirectorySpeltOtherwiseKeepsItsOwnSpellingInItsPass) {
    // The system may report the Windows directory in another case than the file system spells it.
    locations.windowsDirectory = drive.Path() + L"\\WINDOWS  ";
    locations.windowsDirectory = TrimBlanks(locations.windowsDirectory);
    Rows ours;
    ListDeepClean(locations, {}, &FileSizeOf, Into(ours));
    EXPECT_EQ(ours, SevenWalks(locations));
    EXPECT_TRUE(Listed(ours, drive.Path() + L"\\WINDOWS\\win.bak", kGroupBackups));
    EXPECT_TRUE(Listed(ours, drive.Path() + L"\\Windows\\setup.log", kGroupLogs));
}

TEST_F(FakeDrive, FilesHeldOpenElsewhereAreNotListed) {
    test::HeldOpen held(drive / L"Users\\me\\b.tmp");
    ASSERT_TRUE(held.Holding());
    Rows ours;
    ListDeepClean(locations, {}, &FileSizeOf, Into(ours));
    EXPECT_FALSE(Listed(ours, drive / L"Users\\me\\b.tmp", kGroupTempFiles));
    EXPECT_TRUE(Listed(ours, drive / L"Users\\me\\c.log", kGroupLogs));
    EXPECT_EQ(ours, SevenWalks(locations));
}

TEST_F(FakeDrive, NoWalkListsWhatLiesBehindALink) {
    test::TempDir outside;
    test::WriteFileOfSize(outside / L"victim.tmp", 10);
    test::WriteFileOfSize(outside / L"victim.bak", 10);
    test::WriteFileOfSize(outside / L"precious.doc", 10);
    test::ScopedLink inDrive(drive / L"Users\\me\\linked", outside.Path());
    test::ScopedLink inWindows(drive / L"Windows\\temp\\linked", outside.Path());
    ASSERT_TRUE(inDrive.Made() && inWindows.Made());

    Rows deep;
    ListDeepClean(locations, {}, &FileSizeOf, Into(deep));
    Rows whole;
    ListFolderPass(drive / L"Windows\\temp", L".*", kGroupTempFolder, {}, &FileSizeOf, Into(whole));
    std::vector<std::wstring> seen;
    ForEachFile(drive.Path(), [&](const std::wstring& file) { seen.push_back(file); });

    for (const auto& rows : {deep, whole})
        for (const auto& row : rows)
            EXPECT_EQ(row.first.find(L"linked"), std::wstring::npos) << row.first;
    for (const auto& file : seen)
        EXPECT_EQ(file.find(L"linked"), std::wstring::npos) << file;
    // The walks themselves still work around the link.
    EXPECT_TRUE(Listed(whole, drive / L"Windows\\temp\\x.tmp", kGroupTempFolder));
    EXPECT_EQ(deep.size(), 12u);
    EXPECT_EQ(seen.size(), 16u);
    // A walk that starts at a link does not go through it either.
    Rows fromLink;
    ListFolderPass(inDrive.Path(), L".*", kGroupTempFolder, {}, &FileSizeOf, Into(fromLink));
    EXPECT_TRUE(fromLink.empty());
}

TEST_F(FakeDrive, AfterAStopNoFolderIsEnteredButAWholeFolderPassFinishesItsFolder) {
    bool stop = false;
    WalkHooks hooks;
    hooks.stopRequested = [&] { return stop; };
    // The stop arrives as the walk starts the Windows directory's listing.
    hooks.enterFolder = [&](const std::wstring& folder) { stop = true; };
    Rows whole;
    ListFolderPass(locations.windowsDirectory, L".*", kGroupTempFolder, hooks, &FileSizeOf, Into(whole));
    std::sort(whole.begin(), whole.end());
    EXPECT_EQ(whole, (Rows{{drive / L"Windows\\setup.log", kGroupTempFolder},
                           {drive / L"Windows\\win.bak", kGroupTempFolder}}));
    Rows deep;
    ListDeepClean(locations, hooks, &FileSizeOf, Into(deep));
    EXPECT_TRUE(deep.empty());
}

TEST(SystemLocations, DriveRootAndJunkFoldersFollowTheWindowsDirectory) {
    const auto locations = SystemLocations::ForWindowsDirectory(L" D:\\WINNT \t");
    EXPECT_EQ(locations.windowsDirectory, L"D:\\WINNT");
    EXPECT_EQ(locations.driveRoot, L"D:\\");
    EXPECT_EQ(locations.JunkFolders(),
              (std::vector<std::wstring>{L"D:\\recycled", L"D:\\WINNT\\prefetch", L"D:\\WINNT\\temp"}));
    EXPECT_EQ(SystemLocations::OfThisSystem().windowsDirectory, L"C:\\windows");
}

} // namespace
