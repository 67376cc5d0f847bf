// UTF-8 <-> wide text, for messages and command-line arguments (not for the ANSI data of records: see ansi.h).
#pragma once

#include <string>
#include <string_view>

namespace tarvik {

std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);

} // namespace tarvik
