// Whole-file reads for the Windows tests (wide paths, binary).
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

namespace tarvik::test {

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::span<const std::uint8_t> AsBytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace tarvik::test
