#include "app/update/install_update_file.h"
#include "app/update/move_file_aside.h"
#include "app/update/update_plan.h"
#include "app/update/update_signature.h"
#include "common/win/registry.h"
#include "file_bytes.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <set>

using namespace tarvik;
using namespace tarvik::app::update;
using tarvik::test::AsBytes;
using tarvik::test::Exists;
using tarvik::test::ReadAll;
using tarvik::test::TempDir;

namespace {

constexpr wchar_t kSessionManager[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr wchar_t kPendingRenames[] = L"PendingFileRenameOperations";

// The "_@" files in the root of the drive the tests' temporary folder lives on.
std::set<std::wstring> AsideFiles() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring root = std::wstring(temp).substr(0, 3);
    std::set<std::wstring> files;
    for (const auto& entry : std::filesystem::directory_iterator(root))
        if (entry.path().filename().wstring().starts_with(L"_@"))
            files.insert(entry.path().wstring());
    return files;
}

std::vector<std::wstring> PendingRenames() {
    std::vector<std::wstring> entries;
    RegKey key = RegKey::Open(HKEY_LOCAL_MACHINE, kSessionManager);
    DWORD type = 0, size = 0;
    if (!key || RegQueryValueExW(key.Handle(), kPendingRenames, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_MULTI_SZ)
        return entries;
    std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
    RegQueryValueExW(key.Handle(), kPendingRenames, nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()), &size);
    // Pairs of source and target; a deletion has an empty target, so read strictly in pairs.
    std::size_t start = 0;
    const std::size_t end = size / sizeof(wchar_t);
    while (start < end) {
        const std::size_t stop = data.find(L'\0', start);
        entries.push_back(data.substr(start, stop - start));
        start = stop + 1;
    }
    while (!entries.empty() && entries.size() % 2 != 0 && entries.back().empty())
        entries.pop_back(); // the list's closing empty string
    return entries;
}

void WritePendingRenames(const std::vector<std::wstring>& entries) {
    RegKey key = RegKey::Open(HKEY_LOCAL_MACHINE, kSessionManager, KEY_READ | KEY_WRITE);
    if (entries.empty()) {
        key.DeleteValue(kPendingRenames);
        return;
    }
    std::wstring data;
    for (const auto& entry : entries)
        data += entry + L'\0';
    data += L'\0';
    RegSetValueExW(key.Handle(), kPendingRenames, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                   static_cast<DWORD>(data.size() * sizeof(wchar_t)));
}

// Removes the "_@" files a test made and their scheduled deletions, so the prefix stays as it was.
class AsideCleanup {
public:
    AsideCleanup() : before_(AsideFiles()) {}
    ~AsideCleanup() {
        std::vector<std::wstring> pending = PendingRenames();
        for (const auto& file : Made()) {
            DeleteFileW(file.c_str());
            for (std::size_t i = 0; i + 1 < pending.size();)
                if (EqualsIgnoringCase(pending[i], L"\\??\\" + file))
                    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i),
                                  pending.begin() + static_cast<std::ptrdiff_t>(i) + 2);
                else
                    i += 2;
        }
        WritePendingRenames(pending);
    }
    std::vector<std::wstring> Made() const {
        std::vector<std::wstring> made;
        for (const auto& file : AsideFiles())
            if (!before_.contains(file))
                made.push_back(file);
        return made;
    }

private:
    static bool EqualsIgnoringCase(const std::wstring& a, const std::wstring& b) {
        // File names compare as the file system does: lstrcmpiW exists on Windows XP (CompareStringOrdinal does not).
        return lstrcmpiW(a.c_str(), b.c_str()) == 0;
    }
    std::set<std::wstring> before_;
};

// A copy of the fixture program, started and ended with the test.
class RunningProgram {
public:
    explicit RunningProgram(const std::wstring& path) {
        CopyFileW(TARVIK_RUNNING_PROGRAM, path.c_str(), FALSE);
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        std::wstring commandLine = L"\"" + path + L"\"";
        if (CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                           nullptr, &startup, &process_))
            CloseHandle(process_.hThread);
    }
    ~RunningProgram() {
        if (process_.hProcess == nullptr)
            return;
        TerminateProcess(process_.hProcess, 0);
        WaitForSingleObject(process_.hProcess, 5000);
        CloseHandle(process_.hProcess);
    }
    bool Started() const { return process_.hProcess != nullptr; }
    bool StillRunning() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

private:
    PROCESS_INFORMATION process_{};
};

// A copy of the fixture program running as "tarvik.exe" in a fresh folder; "_@" files it leaves are removed.
class RunningProgramTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.Started());
        oldBytes = ReadAll(exe);
    }
    AsideCleanup cleanup;
    TempDir dir;
    const std::wstring exe = dir / L"tarvik.exe";
    RunningProgram program{exe};
    std::string oldBytes;
};

using MoveFileAsideTest = RunningProgramTest;
using InstallUpdateFileTest = RunningProgramTest;

TEST_F(MoveFileAsideTest, MovesTheRunningProgramToTheDriveRootAndSchedulesItsDeletion) {
    const auto aside = MoveFileAside(exe);
    ASSERT_TRUE(aside);
    EXPECT_FALSE(Exists(exe)); // the name is free for the new file
    EXPECT_EQ(aside->substr(0, 5), dir.Path().substr(0, 3) + L"_@");
    EXPECT_EQ(ReadAll(*aside), oldBytes);
    EXPECT_TRUE(program.StillRunning());
    EXPECT_EQ(cleanup.Made(), std::vector<std::wstring>{*aside});

    const auto pending = PendingRenames();
    const auto found = std::find(pending.begin(), pending.end(), L"\\??\\" + *aside);
    ASSERT_NE(found, pending.end()) << "no deletion scheduled for the next reboot";
    ASSERT_LT(static_cast<std::size_t>(found - pending.begin()) + 1, pending.size());
    EXPECT_EQ(*(found + 1), L""); // an empty target: delete
}

TEST(MoveFileAside, MissingFileLeavesNothingBehind) {
    AsideCleanup cleanup;
    TempDir dir;
    EXPECT_FALSE(MoveFileAside(dir / L"missing.exe"));
    EXPECT_FALSE(MoveFileAside(L"C:"));
    EXPECT_TRUE(cleanup.Made().empty());
}

TEST_F(InstallUpdateFileTest, ReplacesTheRunningProgram) {
    EXPECT_TRUE(InstallUpdateFile(exe, AsBytes("the new program")));
    EXPECT_EQ(ReadAll(exe), "the new program");
    EXPECT_TRUE(program.StillRunning());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1); // no temporary file left
    // A running program's file cannot be replaced, so the old copy went aside to the drive's root.
    const auto moved = cleanup.Made();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadAll(moved[0]), oldBytes);
}

TEST(InstallUpdateFile, WritesNewFilesIntoNewFolders) {
    TempDir dir;
    const std::wstring path = dir / L"fixs\\sub\\说明.txt";
    EXPECT_TRUE(InstallUpdateFile(path, AsBytes("readme")));
    EXPECT_EQ(ReadAll(path), "readme");
}

TEST(InstallUpdateFile, FileThatCannotBeReplacedOrMovedKeepsItsContent) {
    AsideCleanup cleanup;
    TempDir dir;
    const std::wstring path = dir / L"plugscan.dll";
    TempDir::WriteFile(path, "old database");
    HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(InstallUpdateFile(path, AsBytes("new database")));
    CloseHandle(held);
    EXPECT_EQ(ReadAll(path), "old database");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    EXPECT_TRUE(cleanup.Made().empty());
}

// The shipped site's list, signed at build time with this build tree's key, is one the program trusts.
TEST(TrustedUpdateList, TheStagedSiteListVerifiesWithTheBuiltInKey) {
    const std::filesystem::path list = std::filesystem::path(TARVIK_STAGED_SITE) / L"update" / L"2005" / L"update.inf";
    const std::string bytes = ReadAll(list);
    const std::string signature = ReadAll(list.wstring() + L".sig");
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(IsTrustedUpdateList(AsBytes(bytes), AsBytes(signature)));
    EXPECT_FALSE(IsTrustedUpdateList(AsBytes(bytes + " "), AsBytes(signature)));
    EXPECT_FALSE(IsTrustedUpdateList(AsBytes(bytes), AsBytes(std::string())));

    const UpdatePlan plan = PlanUpdate(AsBytes(bytes), true);
    EXPECT_EQ(plan.build, 2005);
    EXPECT_FALSE(plan.newer);
}

} // namespace
