// Locale-free text rules shared by the readers and tools: case of the letters a-z only, and trimming of the
// characters up to the blank. Names of files, processes and keys are compared the same way on every system.
#pragma once

#include <string>
#include <string_view>

namespace tarvik {

inline constexpr wchar_t kLastBlank = L' ';

constexpr wchar_t AsciiUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }
constexpr wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

std::wstring AsciiUpper(std::wstring_view text);
std::wstring AsciiLower(std::wstring_view text);
bool EqualIgnoringAsciiCase(std::wstring_view a, std::wstring_view b);

// Without the characters up to code 32 (blanks and control characters) at both ends.
std::wstring_view TrimBlanks(std::wstring_view text);

} // namespace tarvik
