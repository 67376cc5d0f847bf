// This build's installer under Wine, as a user's machine meets it: a silent install into a test folder (a path
// with a blank and Chinese letters) gives every shipped file, the Start-menu shortcut and the Uninstall entry;
// the installed tarvik.exe comes up with its main window, and while it runs neither a second install nor the
// uninstaller goes ahead; a silent uninstall removes what was installed and the auto-start value but keeps the
// user's tasks.xml and games.xml, unless asked to remove them too.
#include "app/TfrmMain.h"
#include "app/app_texts.h"
#include "common/win/processes.h"
#include "common/win/registry.h"
#include "file_bytes.h"
#include "process_windows.h"
#include "registry_guard.h"
#include "temp_dir.h"

#include <shlobj.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace tarvik;

namespace {

constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarvik";
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunValue[] = L"ZRWMU";
constexpr DWORD kProgramTimeoutMs = 180'000;
constexpr auto kWaitLimit = std::chrono::seconds(120);

std::vector<std::wstring> ShippedNames() {
    std::ifstream list(std::filesystem::path(TARVIK_PACKAGE_LIST));
    std::vector<std::wstring> names;
    for (std::string line; std::getline(list, line);)
        if (!line.empty())
            names.emplace_back(line.begin(), line.end()); // the names are ASCII
    return names;
}

// Runs a command line to its end; its exit code, or a failure when it cannot start or does not end.
DWORD RunToEnd(std::wstring command) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        ADD_FAILURE() << "cannot start " << std::string(command.begin(), command.end()) << ": " << GetLastError();
        return ~0u;
    }
    EXPECT_EQ(WaitForSingleObject(process.hProcess, kProgramTimeoutMs), WAIT_OBJECT_0);
    DWORD exitCode = ~0u;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return exitCode;
}

bool WaitUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + kWaitLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

std::wstring CommonProgramsFolder() {
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_COMMON_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

// The program a shortcut starts.
std::wstring ShortcutTarget(const std::wstring& link) {
    std::wstring target;
    IShellLinkW* shellLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shellLink))))
        return target;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t path[MAX_PATH] = {};
        if (SUCCEEDED(file->Load(link.c_str(), STGM_READ)) && SUCCEEDED(shellLink->GetPath(path, MAX_PATH, nullptr, 0)))
            target = path;
        file->Release();
    }
    shellLink->Release();
    return target;
}

std::optional<std::wstring> RunValue() {
    const RegKey run = RegKey::Open(HKEY_LOCAL_MACHINE, kRunKey);
    return run ? run.ReadString(kRunValue) : std::nullopt;
}

bool UninstallEntryExists() {
    return static_cast<bool>(RegKey::Open(HKEY_LOCAL_MACHINE, kUninstallKey));
}

class PackageInstall : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitialize(nullptr);
        registry_.KeepKey(HKEY_LOCAL_MACHINE, kUninstallKey);
        registry_.Keep(HKEY_LOCAL_MACHINE, kRunKey, kRunValue);
        DeleteKeyTree(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", L"Tarvik");
        names_ = ShippedNames();
        ASSERT_FALSE(names_.empty()) << "no list of shipped files";
    }
    void TearDown() override { CoUninitialize(); }

    // /D= must come last and unquoted, blanks and all.
    DWORD RunInstaller() { return RunToEnd(L"\"" + std::wstring(TARVIK_PACKAGE_INSTALLER) + L"\" /S /D=" + dir_); }
    void Install() { ASSERT_EQ(RunInstaller(), 0u); }

    // The uninstaller copies itself to the temporary folder (as "Un.exe" since NSIS 3) and lets the copy work,
    // so its own process ends at once: the work is over when the copy has ended.
    void Uninstall(const std::wstring& options) {
        ASSERT_EQ(RunToEnd(L"\"" + dir_ + L"\\uninstall.exe\" /S" + options), 0u);
        ASSERT_TRUE(WaitUntil([] { return !FindProcessByName(L"Un.exe"); })) << "the uninstaller did not finish";
    }

    std::wstring Installed(const std::wstring& name) const { return dir_ + L"\\" + name; }
    std::wstring Shortcut() const { return CommonProgramsFolder() + L"\\Tarvik\\Tarvik.lnk"; }

    test::RegistryGuard registry_;
    test::TempDir temp_;
    const std::wstring dir_ = temp_ / L"Tarvik 程序";
    std::vector<std::wstring> names_;
};

TEST_F(PackageInstall, SilentInstallStartAndUninstallKeepingTheUsersFiles) {
    Install();

    // Every shipped file, byte for byte as built, and the uninstaller.
    std::uintmax_t shippedBytes = 0;
    for (const auto& name : names_) {
        const std::string installed = test::ReadAll(Installed(name));
        EXPECT_EQ(installed, test::ReadAll(std::wstring(TARVIK_PACKAGE_STAGE) + L"/" + name))
            << "installed file differs or is missing: " << std::string(name.begin(), name.end());
        shippedBytes += installed.size();
    }
    EXPECT_TRUE(test::Exists(Installed(L"uninstall.exe")));
    EXPECT_EQ(ShortcutTarget(Shortcut()), Installed(L"tarvik.exe"));

    {
        const RegKey entry = RegKey::Open(HKEY_LOCAL_MACHINE, kUninstallKey);
        ASSERT_TRUE(entry) << "no Uninstall entry";
        EXPECT_EQ(entry.ReadString(L"DisplayName").value_or(L""), L"Tarvik 系统安全与维护工具箱");
        EXPECT_EQ(entry.ReadString(L"DisplayVersion").value_or(L""), TARVIK_PACKAGE_VERSION);
        EXPECT_EQ(entry.ReadString(L"Publisher").value_or(L""), L"Tarvik");
        EXPECT_EQ(entry.ReadString(L"InstallLocation").value_or(L""), dir_);
        EXPECT_EQ(entry.ReadString(L"UninstallString").value_or(L""), L"\"" + Installed(L"uninstall.exe") + L"\"");
        // In KB, at least what the shipped files take.
        EXPECT_GE(entry.ReadNumber(L"EstimatedSize").value_or(0), shippedBytes / 1024);
    }

    // The installed program comes up with its main window; its "退出程序" ends it.
    {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process{};
        std::wstring command = L"\"" + Installed(L"tarvik.exe") + L"\"";
        ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, dir_.c_str(), &startup,
                                   &process));
        HWND window = nullptr;
        EXPECT_TRUE(WaitUntil([&] {
            window = test::TopLevelWindowOf(process.dwProcessId, L"TfrmMain");
            return window && IsWindowVisible(window);
        })) << "the installed tarvik.exe shows no main window";
        // While it runs, its files are neither replaced nor removed.
        EXPECT_EQ(RunInstaller(), 2u) << "a silent install over the running program went ahead";
        Uninstall(L"");
        EXPECT_TRUE(test::Exists(Installed(L"tarvik.exe")));
        EXPECT_TRUE(test::Exists(Installed(L"uninstall.exe")));
        EXPECT_TRUE(UninstallEntryExists()) << "the uninstaller went ahead while the program ran";
        if (window)
            PostMessageW(window, WM_COMMAND, app::N1, 0);
        if (WaitForSingleObject(process.hProcess, 20'000) != WAIT_OBJECT_0)
            TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }

    // The user ticked "随系统启动" and made tasks and a game password.
    ASSERT_TRUE(RegKey::Create(HKEY_LOCAL_MACHINE, kRunKey)
                    .WriteString(kRunValue, app::AutoStartCommand(Installed(L"tarvik.exe"))));
    test::TempDir::WriteFile(Installed(L"tasks.xml"), "tasks");
    test::TempDir::WriteFile(Installed(L"games.xml"), "games");

    Uninstall(L"");
    for (const auto& name : names_)
        EXPECT_FALSE(test::Exists(Installed(name))) << "left behind: " << std::string(name.begin(), name.end());
    EXPECT_FALSE(test::Exists(Shortcut()));
    EXPECT_FALSE(test::Exists(CommonProgramsFolder() + L"\\Tarvik"));
    EXPECT_FALSE(RunValue().has_value()) << "the auto-start value is still there";
    EXPECT_FALSE(UninstallEntryExists()) << "the Uninstall entry is still there";
    EXPECT_EQ(test::ReadAll(Installed(L"tasks.xml")), "tasks");
    EXPECT_EQ(test::ReadAll(Installed(L"games.xml")), "games");
}

TEST_F(PackageInstall, UninstallAskedToRemoveTheUsersFilesLeavesNothingAndKeepsAnotherCopysAutoStart) {
    Install();
    ASSERT_TRUE(test::Exists(Installed(L"tarvik.exe")));
    test::TempDir::WriteFile(Installed(L"tasks.xml"), "tasks");
    test::TempDir::WriteFile(Installed(L"games.xml"), "games");
    // Auto-start of a portable copy elsewhere: not this installation's to remove.
    const std::wstring other = app::AutoStartCommand(temp_ / L"portable\\tarvik.exe");
    ASSERT_TRUE(RegKey::Create(HKEY_LOCAL_MACHINE, kRunKey).WriteString(kRunValue, other));

    Uninstall(L" /DELETEUSERDATA");
    EXPECT_FALSE(test::Exists(Installed(L"tasks.xml")));
    EXPECT_FALSE(test::Exists(Installed(L"games.xml")));
    EXPECT_FALSE(test::Exists(dir_)) << "the program folder is still there";
    EXPECT_EQ(RunValue().value_or(L""), other);
}

} // namespace
