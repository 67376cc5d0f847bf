// The folders of this program and of the system that many tools start from.
#pragma once

#include <string>

namespace tarvik {

// The program's executable, with its full path.
std::wstring AppExePath();

// The program's directory, with a trailing backslash.
std::wstring AppDir();

// The system directory ("C:\WINDOWS\system32"), without a trailing backslash.
std::wstring SystemDir();

// The Windows directory ("C:\WINDOWS"), without a trailing backslash unless it is a drive's root.
std::wstring WindowsDir();

} // namespace tarvik
