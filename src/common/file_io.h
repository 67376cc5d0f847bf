// Whole-file reading and writing over std::filesystem, for the command-line tool and the portable readers.
#pragma once

#include "common/bytestream.h"

#include <filesystem>
#include <span>
#include <string>

namespace tarvik {

// A path from UTF-8 text (the command line's form on both systems once wmain converted it).
std::filesystem::path PathFromUtf8(const std::string& text);

Bytes ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

} // namespace tarvik
