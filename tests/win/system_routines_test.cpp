#include "common/utf8.h"
#include "common/win/system_routines.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

TEST(RegisterServerDll, CallsTheExportOnlyWhenItExists) {
    SetEnvironmentVariableW(L"TARVIK_REGISTERED", nullptr);
    const std::wstring fixtures = TARVIK_FIXTURE_DIR;
    EXPECT_TRUE(RegisterServerDll(fixtures + L"/with_register.dll"));
    wchar_t mark[8] = {};
    EXPECT_GT(GetEnvironmentVariableW(L"TARVIK_REGISTERED", mark, 8), 0u);
    EXPECT_FALSE(RegisterServerDll(fixtures + L"/no_register.dll"));
    EXPECT_FALSE(RegisterServerDll(fixtures + L"/missing.dll"));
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
