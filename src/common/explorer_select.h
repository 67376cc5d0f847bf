// The file manager's arguments that open a window with one file selected. The path is planted by whoever
// wrote a start-up value or started a process, so it goes as one quoted argument: commas and blanks stay part
// of the name and it cannot add options of its own.
#pragma once

#include <string>
#include <string_view>

namespace tarvik {

// "/n,/select,"<path>"", or empty for a path that cannot be quoted (empty, or holding a quote, which no
// Windows path does).
std::wstring ExplorerSelectArguments(std::wstring_view path);

} // namespace tarvik
