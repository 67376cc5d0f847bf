// Rules for file names and paths taken as text: names that stay inside the folder they are joined to, the
// device names Windows keeps for itself, and joining a folder with a name.
#pragma once

#include <string>
#include <string_view>

namespace tarvik {

// A name Windows resolves to a device instead of a file, whatever the folder and extension: CON, PRN, AUX,
// NUL, CONIN$, CONOUT$, COM1-COM9 and LPT1-LPT9 (also with the superscript digits 1-3), in any letter case,
// alone or before a "." ("nul.txt"), with blanks before that dot or at the end.
bool IsReservedDeviceName(std::wstring_view name);

// A name that, joined to a folder, names an entry of that very folder: not empty, not ".", no "..", and none
// of the characters a file name cannot hold (\ / : * ? " < > | and the control characters).
bool IsPlainFileName(std::wstring_view name);

// The path with exactly one trailing backslash added when it has none.
std::wstring WithTrailingBackslash(std::wstring path);

// The part of a path after its last backslash (all of it when there is none).
std::wstring_view FileNameOf(std::wstring_view path);

} // namespace tarvik
