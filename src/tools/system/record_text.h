// Texts of the fixed start-up and service records: each field holds at most a given number of bytes in the
// system's ANSI code page, so what a record keeps is what that byte field could hold.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvik::system {

// The text as a field of `widthBytes` ANSI bytes keeps it: characters the code page cannot hold are lost
// (as the conversion replaces them), and the text is cut after the last whole character that fits.
std::wstring FieldText(std::wstring_view text, std::size_t widthBytes);

} // namespace tarvik::system
