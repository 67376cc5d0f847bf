#include "common/win/files.h"

#include <shellapi.h>

#include <vector>

namespace tarvik {
namespace {

DWORD AttributesOf(const std::wstring& path) {
    return GetFileAttributesW(path.c_str());
}

} // namespace

bool PathExists(const std::wstring& path) {
    return AttributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

bool IsFile(const std::wstring& path) {
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsDirectory(const std::wstring& path) {
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::int32_t FileSizeOf(const std::wstring& path) {
    // Only a file that is not there is 0; one whose attributes cannot be read (access denied, in use) is -1.
    if (AttributesOf(path) == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
                       error == ERROR_INVALID_DRIVE || error == ERROR_BAD_NETPATH || error == ERROR_BAD_NET_NAME
                   ? 0
                   : -1;
    }
    const KernelHandle file(
        CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return -1;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size))
        return -1;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(size.QuadPart & 0xFFFFFFFFu));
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

FileFind::FileFind(const std::wstring& pattern) {
    // In the body: the first entry is written into entry_, which must not be initialised after it.
    search_.Reset(FindFirstFileW(pattern.c_str(), &entry_));
    found_ = static_cast<bool>(search_);
}

bool FileFind::IsDotEntry() const {
    const wchar_t* name = entry_.cFileName;
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

void FileFind::Next() {
    found_ = found_ && FindNextFileW(search_.Get(), &entry_) != FALSE;
}

} // namespace tarvik
