// The one conversion pair between UI text (wide) and the ANSI bytes of records and files: the system's
// ANSI code page on Windows, CP936 (GBK) in the native build, so the Chinese cases behave alike in both.
#pragma once

#include <string>
#include <string_view>

namespace tarvik {

std::string WideToAnsi(std::wstring_view text);
std::wstring AnsiToWide(std::string_view bytes);

} // namespace tarvik
