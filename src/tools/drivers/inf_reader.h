// A small reader of INF files (the setup information files of drivers): their text in whichever encoding they
// were saved, and the key names of one section. It reads bytes that anyone can put into the inf folder, so it
// takes any input and never reads outside it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::drivers {

// The text of an INF file: UTF-16LE after its byte-order mark (FF FE), UTF-8 after its mark (EF BB BF),
// otherwise the system's ANSI code page. A last odd byte of UTF-16 text is dropped.
std::wstring DecodeInfText(std::span<const std::uint8_t> bytes);

// The key names of the section `section` (its name compared without letter case; "[SourceDisksFiles.x86]" is
// another section), in file order, from every part of the file that opens that section. A line's key is its text
// before the first "=" (the whole line when there is none), without a comment (";" outside double quotes), without
// blanks at either end and without one pair of enclosing double quotes. Empty keys are left out.
std::vector<std::wstring> ReadInfSectionKeys(std::wstring_view text, std::wstring_view section);

} // namespace tarvik::drivers
