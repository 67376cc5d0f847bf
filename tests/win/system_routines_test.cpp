#include "common/win/folders.h"
#include "common/win/system_routines.h"

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

TEST(RegisterServerDll, CallsTheExportOnlyWhenItExists) {
    SetEnvironmentVariableW(L"TARVIK_REGISTERED", nullptr);
    const std::wstring fixtures = TARVIK_FIXTURE_DIR;
    EXPECT_TRUE(RegisterServerDll(fixtures + L"/with_register.dll"));
    wchar_t mark[8] = {};
    EXPECT_GT(GetEnvironmentVariableW(L"TARVIK_REGISTERED", mark, 8), 0u);
    EXPECT_FALSE(RegisterServerDll(fixtures + L"/no_register.dll"));
    EXPECT_FALSE(RegisterServerDll(fixtures + L"/missing.dll"));
}

TEST(GetShellIcon, GivesIconsForFilesAndFolders) {
    for (bool small : {true, false}) {
        HICON icon = GetShellIcon(SystemDir() + L"\\notepad.exe", small);
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bitmap{};
        GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
        EXPECT_EQ(bitmap.bmWidth, GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON));
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
    HICON folder = GetShellIcon(SystemDir(), true);
    EXPECT_NE(folder, nullptr);
    DestroyIcon(folder);
}

bool PrivilegeEnabled(const wchar_t* name) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    LUID privilege{};
    BOOL enabled = FALSE;
    if (LookupPrivilegeValueW(nullptr, name, &privilege)) {
        PRIVILEGE_SET set{1, PRIVILEGE_SET_ALL_NECESSARY, {{privilege, 0}}};
        PrivilegeCheck(token, &set, &enabled);
    }
    CloseHandle(token);
    return enabled != FALSE;
}

TEST(EnableDebugPrivilege, EnablesThePrivilegeInTheToken) {
    EnableDebugPrivilege();
    EXPECT_TRUE(PrivilegeEnabled(L"SeDebugPrivilege"));
}

TEST(EnablePrivilege, EnablesANamedPrivilegeAndRefusesAnUnknownOne) {
    // Enabling the privilege shuts nothing down; it only allows a later request to.
    EXPECT_TRUE(EnablePrivilege(L"SeShutdownPrivilege"));
    EXPECT_TRUE(PrivilegeEnabled(L"SeShutdownPrivilege"));
    EXPECT_FALSE(EnablePrivilege(L"SeNoSuchPrivilege"));
}

} // namespace
