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

TEST(EnableDebugPrivilege, EnablesThePrivilegeInTheToken) {
    EnableDebugPrivilege();
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    LUID debug{};
    ASSERT_TRUE(LookupPrivilegeValueW(nullptr, L"SeDebugPrivilege", &debug));
    PRIVILEGE_SET set{1, PRIVILEGE_SET_ALL_NECESSARY, {{debug, 0}}};
    BOOL enabled = FALSE;
    ASSERT_TRUE(PrivilegeCheck(token, &set, &enabled));
    EXPECT_TRUE(enabled);
    CloseHandle(token);
}

} // namespace
