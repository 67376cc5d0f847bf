// The start-up collector and removal against the real registry and a Startup folder of the test's own.
#include "registry_guard.h"
#include "temp_dir.h"
#include "tools/system/run_class.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tarvik;
using namespace tarvik::system;

namespace {

constexpr wchar_t kRun[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunOnce[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr wchar_t kWinlogon[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
constexpr wchar_t kWindows[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
constexpr wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr wchar_t kMachineRunLocation[] = L"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kUserRunLocation[] = L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kWinlogonLocation[] =
    L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
constexpr wchar_t kWindowsLocation[] = L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";

// A machine whose start-up places hold only what the test writes (plus what the prefix already had in the
// Run keys, which the tests leave alone and step over).
class StartupMachine : public ::testing::Test {
protected:
    void SetUp() override {
        registry.SetText(HKEY_CURRENT_USER, kShellFolders, L"Startup", startup.Path());
        registry.Remove(HKEY_CURRENT_USER, kWindows, L"run");
        registry.Remove(HKEY_CURRENT_USER, kWindows, L"load");
        registry.SetText(HKEY_LOCAL_MACHINE, kWinlogon, L"userinit", L"C:\\windows\\system32\\userinit.exe,");
        registry.SetText(HKEY_LOCAL_MACHINE, kWinlogon, L"shell", L"explorer.exe");
        registry.Keep(HKEY_LOCAL_MACHINE, kWinlogon, L"Shell");
    }

    std::vector<const TRunData*> ItemsNamed(const TRunClass& runs, const std::wstring& name) {
        std::vector<const TRunData*> items;
        for (const auto& item : runs.rst)
            if (item->fn == name)
                items.push_back(item.get());
        return items;
    }
    static std::ptrdiff_t IndexOf(const TRunClass& runs, const std::wstring& name) {
        const auto it =
            std::find_if(runs.rst.begin(), runs.rst.end(), [&](const auto& item) { return item->fn == name; });
        return it == runs.rst.end() ? -1 : it - runs.rst.begin();
    }

    test::TempDir startup;
    test::RegistryGuard registry;
};

TEST_F(StartupMachine, CollectsEveryPlaceInOrderWithRatings) {
    registry.SetText(HKEY_LOCAL_MACHINE, kRun, L"TarvikMachineItem", L"C:\\Tools\\machine.exe");
    registry.SetText(HKEY_LOCAL_MACHINE, kRunOnce, L"TarvikOnceItem", L"C:\\Tools\\once.exe");
    registry.SetText(HKEY_LOCAL_MACHINE, kWinlogon, L"userinit",
                     L"C:\\windows\\system32\\userinit.exe,C:\\bad\\x.exe,");
    registry.SetText(HKEY_LOCAL_MACHINE, kWinlogon, L"shell", L"Explorer.exe evil.exe");
    registry.SetText(HKEY_CURRENT_USER, kRun, L"ctfmon.exe", L"C:\\windows\\system32\\ctfmon.exe");
    registry.SetText(HKEY_CURRENT_USER, kWindows, L"run", L"");
    registry.SetText(HKEY_CURRENT_USER, kWindows, L"load", L"a.exe b.exe");
    test::TempDir::WriteFile(startup / L"QQ.lnk", "link");

    const TRunClass runs;
    const auto machine = IndexOf(runs, L"TarvikMachineItem");
    const auto once = IndexOf(runs, L"TarvikOnceItem");
    const auto userinit = IndexOf(runs, L"userinit");
    const auto shell = IndexOf(runs, L"shell");
    const auto ctfmon = IndexOf(runs, L"ctfmon.exe");
    const auto load = IndexOf(runs, L"load");
    const auto qq = IndexOf(runs, L"QQ.lnk");
    ASSERT_GE(machine, 0);
    EXPECT_LT(machine, once);
    EXPECT_LT(once, userinit);
    EXPECT_LT(userinit, shell);
    EXPECT_LT(shell, ctfmon);
    EXPECT_LT(ctfmon, load);
    EXPECT_LT(load, qq);
    EXPECT_EQ(IndexOf(runs, L"run"), -1) << "an empty run value adds nothing";
    EXPECT_EQ(runs.rst.back()->fn, L"QQ.lnk") << "the Startup folder comes last";

    const auto& machineItem = *runs.rst[machine];
    EXPECT_EQ(machineItem.path, kMachineRunLocation);
    EXPECT_EQ(machineItem.run, L"C:\\Tools\\machine.exe");
    EXPECT_EQ(machineItem.jy, L"[未知]");

    const auto userinits = ItemsNamed(runs, L"userinit");
    ASSERT_EQ(userinits.size(), 2u);
    EXPECT_EQ(userinits[0]->run, L"C:\\windows\\system32\\userinit.exe");
    EXPECT_EQ(userinits[0]->jy, L"加载用户配置[安全]");
    EXPECT_EQ(userinits[1]->run, L"C:\\bad\\x.exe");
    EXPECT_EQ(userinits[1]->jy, L"[危险]");
    EXPECT_EQ(userinits[1]->path, kWinlogonLocation);

    const auto shells = ItemsNamed(runs, L"shell");
    ASSERT_EQ(shells.size(), 2u);
    EXPECT_EQ(shells[0]->jy, L"加载桌面[安全]");
    EXPECT_EQ(shells[1]->run, L"evil.exe");
    EXPECT_EQ(shells[1]->jy, L"[危险]");

    EXPECT_EQ(runs.rst[ctfmon]->jy, L"加载输入法[安全]");
    EXPECT_EQ(runs.rst[ctfmon]->path, kUserRunLocation);
    EXPECT_EQ(runs.rst[load]->run, L"a.exe b.exe");
    EXPECT_EQ(runs.rst[load]->path, kWindowsLocation);
    EXPECT_EQ(runs.rst[qq]->run, startup / L"QQ.lnk");
    EXPECT_EQ(runs.rst[qq]->path, L"开始->程序->启动");
    EXPECT_EQ(runs.rst[qq]->jy, L"腾讯QQ[安全] 非必要启动项");
}

TEST_F(StartupMachine, ValuesThatAreNotTextAreSkippedAndTheRestFollow) {
    const DWORD number = 42;
    const BYTE bytes[] = {1, 2, 3};
    const wchar_t expandable[] = L"%SystemRoot%\\system32\\tarvik-expand.exe";
    registry.Set(HKEY_CURRENT_USER, kRun, L"TarvikNumber", REG_DWORD, &number, sizeof(number));
    registry.Set(HKEY_CURRENT_USER, kRun, L"TarvikBytes", REG_BINARY, bytes, sizeof(bytes));
    registry.Set(HKEY_CURRENT_USER, kRun, L"TarvikExpand", REG_EXPAND_SZ, expandable, sizeof(expandable));
    registry.SetText(HKEY_CURRENT_USER, kRun, L"TarvikAfter", L"after.exe");

    const TRunClass runs;
    EXPECT_EQ(IndexOf(runs, L"TarvikNumber"), -1);
    EXPECT_EQ(IndexOf(runs, L"TarvikBytes"), -1);
    const auto expand = IndexOf(runs, L"TarvikExpand");
    ASSERT_GE(expand, 0);
    EXPECT_EQ(runs.rst[expand]->run, expandable);
    EXPECT_GE(IndexOf(runs, L"TarvikAfter"), 0);
}

TEST_F(StartupMachine, StartupFolderListsHiddenFilesButNeverDesktopIni) {
    test::TempDir::WriteFile(startup / L"Desktop.INI", "[.ShellClassInfo]");
    test::TempDir::WriteFile(startup / L"hidden.exe", "x");
    SetFileAttributesW((startup / L"hidden.exe").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    CreateDirectoryW((startup / L"folder").c_str(), nullptr);

    const TRunClass runs;
    EXPECT_EQ(IndexOf(runs, L"Desktop.INI"), -1);
    EXPECT_EQ(IndexOf(runs, L"folder"), -1);
    const auto hidden = IndexOf(runs, L"hidden.exe");
    ASSERT_GE(hidden, 0);
    EXPECT_EQ(runs.rst[hidden]->run, startup / L"hidden.exe");
    SetFileAttributesW((startup / L"hidden.exe").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(StartupMachine, LongCommandsAreCutToTheField) {
    const std::wstring longCommand = L"C:\\" + std::wstring(400, L'x') + L".exe";
    registry.SetText(HKEY_CURRENT_USER, kRun, L"TarvikLong", longCommand);
    const TRunClass runs;
    const auto index = IndexOf(runs, L"TarvikLong");
    ASSERT_GE(index, 0);
    EXPECT_EQ(runs.rst[index]->run, longCommand.substr(0, 255));
}

TEST_F(StartupMachine, RemovingARunItemDeletesOnlyItsValue) {
    registry.SetText(HKEY_LOCAL_MACHINE, kRun, L"TarvikGone", L"gone.exe");
    registry.SetText(HKEY_LOCAL_MACHINE, kRun, L"TarvikStays", L"stays.exe");
    registry.SetText(HKEY_CURRENT_USER, kRun, L"TarvikUserGone", L"gone.exe");
    RemoveStartupItem(L"TarvikGone", kMachineRunLocation, L"gone.exe");
    RemoveStartupItem(L"TarvikUserGone", kUserRunLocation, L"gone.exe");
    const TRunClass runs;
    EXPECT_EQ(IndexOf(runs, L"TarvikGone"), -1);
    EXPECT_EQ(IndexOf(runs, L"TarvikUserGone"), -1);
    EXPECT_GE(IndexOf(runs, L"TarvikStays"), 0);
    // Removing what is already gone changes nothing and says nothing.
    RemoveStartupItem(L"TarvikGone", kMachineRunLocation, L"gone.exe");
    EXPECT_GE(IndexOf(TRunClass(), L"TarvikStays"), 0);
}

TEST_F(StartupMachine, RemovingAStartupFolderItemDeletesTheFile) {
    const std::wstring file = startup / L"thunder.lnk";
    test::TempDir::WriteFile(file, "link");
    RemoveStartupItem(L"thunder.lnk", L"开始->程序->启动", file);
    EXPECT_FALSE(test::Exists(file));
}

TEST_F(StartupMachine, RemovingEitherWinlogonItemResetsBothValues) {
    for (const wchar_t* name : {L"userinit", L"shell"}) {
        registry.SetText(HKEY_LOCAL_MACHINE, kWinlogon, L"userinit",
                         L"C:\\windows\\system32\\userinit.exe,C:\\bad\\x.exe,");
        registry.SetText(HKEY_LOCAL_MACHINE, kWinlogon, L"shell", L"explorer.exe evil.exe");
        RemoveStartupItem(name, kWinlogonLocation, L"C:\\bad\\x.exe");
        EXPECT_EQ(test::ReadText(HKEY_LOCAL_MACHINE, kWinlogon, L"userinit"), L"userinit.exe") << name;
        EXPECT_EQ(test::ReadText(HKEY_LOCAL_MACHINE, kWinlogon, L"Shell"), L"explorer.exe") << name;
        const TRunClass runs;
        const auto userinits = ItemsNamed(runs, L"userinit");
        const auto shells = ItemsNamed(runs, L"shell");
        ASSERT_EQ(userinits.size(), 1u);
        ASSERT_EQ(shells.size(), 1u);
        EXPECT_EQ(userinits[0]->jy, L"加载用户配置[安全]");
        EXPECT_EQ(shells[0]->jy, L"加载桌面[安全]");
    }
}

} // namespace
