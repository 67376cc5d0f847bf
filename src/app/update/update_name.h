// Which names an update list may give its files: a relative name that stays inside the program's
// directory. The list comes from the network, so a name may never reach another folder, another drive, a
// device or an alternate data stream.
#pragma once

#include <string>
#include <string_view>

namespace tarvik::app::update {

// True for "tarvik.exe", "plugscan.dll" or "fixs\readme.txt": one or more parts separated by "\" or "/",
// none of them empty, "." or "..", ending in a dot or blank, holding a character below 32 or one of
// < > : " | ? *, or naming a device (IsReservedDeviceName: CON, NUL, COM1, CONIN$ ... with any extension).
// So absolute paths, drive letters, UNC names, ".." and every name with ":" are refused.
bool IsSafeUpdateName(std::wstring_view name);

// The local path of a safe name: the program's directory (with its trailing backslash) and the name with
// "/" written as "\".
std::wstring LocalUpdatePath(const std::wstring& appDir, std::wstring_view name);

} // namespace tarvik::app::update
