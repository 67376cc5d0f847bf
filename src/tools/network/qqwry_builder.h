// Writes "qqwry.dat" files from address ranges, and reads the text form the reader extracts: for the
// command-line tool, the tests and the benchmarks (Tarvik ships no database of its own).
#pragma once

#include "common/bytestream.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::network {

// One address range with its location texts (ANSI bytes, code page 936).
struct QQWryRange {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::string country;
    std::string area;
};

// Ranges must ascend by start address. A location seen before is written as a pointer to it (mode 1), a
// country seen before as a pointer to its text (mode 2), and a repeated area as a pointer too, as published
// databases do; so a mode-1 pointer may lead to a location that starts with a mode-2 pointer.
Bytes BuildQQWry(const std::vector<QQWryRange>& ranges);

// The ranges of the extracted text: per line the start and the end address (16 columns each), then the
// country and, after the first space, the area. Reading stops at the first empty line (the count line
// follows it). A malformed line raises TarvikError naming its number.
std::vector<QQWryRange> ParseQQWryText(std::string_view text);

} // namespace tarvik::network
