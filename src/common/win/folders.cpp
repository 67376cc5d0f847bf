#include "common/win/folders.h"

#include <windows.h>

#include <vector>

namespace tarvik {
namespace {

// A folder the system writes into a buffer; empty when it does not fit or the call fails.
std::wstring FolderWithoutSlash(UINT(WINAPI* get)(LPWSTR, UINT)) {
    wchar_t buffer[MAX_PATH] = {};
    const UINT length = get(buffer, MAX_PATH);
    std::wstring folder(buffer, length < MAX_PATH ? length : 0);
    while (folder.size() > 3 && folder.back() == L'\\')
        folder.pop_back();
    return folder;
}

} // namespace

std::wstring AppExePath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size())
            return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring AppDir() {
    const std::wstring path = AppExePath();
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::wstring SystemDir() {
    return FolderWithoutSlash(&GetSystemDirectoryW);
}

std::wstring WindowsDir() {
    return FolderWithoutSlash(&GetWindowsDirectoryW);
}

} // namespace tarvik
