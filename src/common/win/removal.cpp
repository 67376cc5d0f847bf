#include "common/win/removal.h"

#include "common/ascii_text.h"

#include <shlwapi.h>
#include <tlhelp32.h>

namespace tarvik {
namespace {

// A terminated process lingers until the system has torn it down; a lookup right after the termination
// would find it again and end it twice. The wait is bounded, so a process that will not die stops no one.
constexpr DWORD kTerminationWait = 5000;

} // namespace

bool DeleteKeyTree(HKEY root, const std::wstring& keyPath, const std::wstring& name) {
    HKEY parent = nullptr;
    if (RegOpenKeyExW(root, keyPath.c_str(), 0, KEY_ALL_ACCESS, &parent) != ERROR_SUCCESS)
        return false;
    const bool deleted = SHDeleteKeyW(parent, name.c_str()) == ERROR_SUCCESS;
    RegCloseKey(parent);
    return deleted;
}

std::optional<DWORD> FindProcessByName(std::wstring_view exeName) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const std::wstring wanted = AsciiUpper(exeName);
    std::optional<DWORD> found;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (AsciiUpper(entry.szExeFile) == wanted) {
            found = entry.th32ProcessID;
            break;
        }
    }
    CloseHandle(snapshot);
    return found;
}

bool TerminateProcessById(DWORD processId, UINT exitCode) {
    HANDLE process = OpenProcess(kProcessAllAccessLegacy, FALSE, processId);
    if (process == nullptr)
        return false;
    const bool ended = TerminateProcess(process, exitCode) != FALSE;
    if (ended)
        WaitForSingleObject(process, kTerminationWait);
    CloseHandle(process);
    return ended;
}

bool DeleteFileForced(const std::wstring& path) {
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    return DeleteFileW(path.c_str()) != FALSE;
}

} // namespace tarvik
