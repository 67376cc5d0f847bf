#include "common/win/system_routines.h"

#include <shellapi.h>

#include <vector>

namespace tarvik {

bool EnablePrivilege(const wchar_t* name) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return false;
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // AdjustTokenPrivileges succeeds without enabling anything when the token lacks the privilege.
    const bool enabled = LookupPrivilegeValueW(nullptr, name, &privileges.Privileges[0].Luid) &&
                         AdjustTokenPrivileges(token, FALSE, &privileges, sizeof(privileges), nullptr, nullptr) &&
                         GetLastError() == ERROR_SUCCESS;
    CloseHandle(token);
    return enabled;
}

void EnableDebugPrivilege() {
    EnablePrivilege(L"SeDebugPrivilege");
}

std::int32_t FileSizeOf(const std::wstring& path) {
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return 0;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    LARGE_INTEGER size{};
    const BOOL ok = GetFileSizeEx(file, &size);
    CloseHandle(file);
    if (!ok)
        return -1;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(size.QuadPart & 0xFFFFFFFFu));
}

bool RegisterServerDll(const std::wstring& path) {
    HMODULE library = LoadLibraryW(path.c_str());
    if (library == nullptr)
        return false;
    using RegisterFn = HRESULT(STDAPICALLTYPE*)();
    auto registerServer =
        reinterpret_cast<RegisterFn>(reinterpret_cast<void*>(GetProcAddress(library, "DllRegisterServer")));
    const bool ok = registerServer != nullptr && registerServer() == S_OK;
    FreeLibrary(library);
    return ok;
}

bool RecycleFile(const std::wstring& path) {
    if (path.empty())
        return false;
    // The shell takes a list of names ended by an empty one: the path, then two terminating zeros.
    std::vector<wchar_t> names(path.begin(), path.end());
    names.push_back(L'\0');
    names.push_back(L'\0');
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = names.data();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    return SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted;
}

std::wstring AppDir() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            std::wstring path(buffer.data(), length);
            return path.substr(0, path.find_last_of(L"\\/") + 1);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring SystemDir() {
    wchar_t buffer[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
    std::wstring dir(buffer, length < MAX_PATH ? length : 0);
    while (dir.size() > 3 && dir.back() == L'\\')
        dir.pop_back();
    return dir;
}

HICON GetShellIcon(const std::wstring& path, bool small) {
    SHFILEINFOW info{};
    const UINT flags = SHGFI_ICON | (small ? SHGFI_SMALLICON : SHGFI_LARGEICON);
    if (SHGetFileInfoW(path.c_str(), 0, &info, sizeof(info), flags) == 0)
        return nullptr;
    return info.hIcon;
}

} // namespace tarvik
