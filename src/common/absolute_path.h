// Whether a Windows path text names one place whatever the current folder is: "C:\dir\file" or a network
// path "\\server\share\file". A path read from another process or a list can be a bare name ("unknown") or
// relative ("dir\file", "C:file", "\file"): deleting by such a text would hit a file in the current folder.
#pragma once

#include <string_view>

namespace tarvik {

constexpr bool IsAbsoluteWindowsPath(std::wstring_view path) {
    const auto isSeparator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    if (path.size() >= 3 && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
        path[1] == L':' && isSeparator(path[2]))
        return true;
    // "\\server\share\...", or "\\?\C:\..."; at least one character of the server name.
    return path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2]);
}

} // namespace tarvik
