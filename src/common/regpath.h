// The registry location text of the plug-in database and killer files: "HKLM|HKCR|HKCU\key\path\name".
#pragma once

#include <string>
#include <string_view>

namespace tarvik {

enum class RegRoot { None, LocalMachine, ClassesRoot, CurrentUser };

// 1-based position of the last occurrence of `pattern` in `text`, or -1 (also for an empty text or pattern).
int LastPos(std::wstring_view pattern, std::wstring_view text);

// Splits at the last backslash: the key path runs from the 6th character to it, the value name follows it,
// and the root comes from the first four characters (any case). Without a backslash nothing is changed;
// with an unknown prefix `root` keeps the caller's value.
void SplitRegPath(std::wstring_view path, RegRoot& root, std::wstring& keyPath, std::wstring& valueName);

// "HKLM", "HKCR", "HKCU" (empty for None), for messages and round trips.
std::wstring RegRootName(RegRoot root);

} // namespace tarvik
