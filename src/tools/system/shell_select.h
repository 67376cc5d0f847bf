// Showing a start-up program or a shared folder in the file manager. The texts come from the registry, where
// anyone who planted a start-up item chose them, so they reach the file manager only as one quoted path.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tarvik::system {

// The program a command line starts: the quoted text when it begins with a quote; else the whole text or
// the longest prefix ending before a blank that `exists` accepts; else the text up to the first blank.
std::wstring ProgramPathOf(std::wstring_view command, const std::function<bool(const std::wstring&)>& exists);

// Whether the text names a folder (has a "\" or ":").
bool HasDirectoryPart(std::wstring_view path);

} // namespace tarvik::system
