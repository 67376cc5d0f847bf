#include "app/update/move_file_aside.h"

#include <windows.h>

namespace tarvik::app::update {
namespace {
constexpr std::size_t kDriveRootLength = 3; // "C:\"
constexpr wchar_t kAsidePrefix[] = L"_@";
} // namespace

std::optional<std::wstring> MoveFileAside(const std::wstring& path) {
    if (path.size() <= kDriveRootLength)
        return std::nullopt;
    const std::wstring root = path.substr(0, kDriveRootLength);
    wchar_t aside[MAX_PATH] = {};
    if (GetTempFileNameW(root.c_str(), kAsidePrefix, 0, aside) == 0)
        return std::nullopt;
    if (!MoveFileExW(path.c_str(), aside, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(aside); // the empty file GetTempFileName made
        return std::nullopt;
    }
    MoveFileExW(aside, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    return std::wstring(aside);
}

} // namespace tarvik::app::update
