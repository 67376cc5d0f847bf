// Rules for file names and paths taken as text: names that stay inside the folder they are joined to, the
// device names Windows keeps for itself, joining a folder with a name, and long drive paths.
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

// A drive path ("C:\...") as the file functions take it at any length: with the "\\?\" prefix once it reaches
// the 260 characters beyond which they refuse a plain path, unchanged otherwise (and unchanged for any other
// kind of path, which the prefix would not mean the same for).
std::wstring ExtendedLengthPath(std::wstring_view path);

// The part of a path after its last backslash (all of it when there is none).
std::wstring_view FileNameOf(std::wstring_view path);

} // namespace tarvik
