// The bytes of a checked-in fixture file of the personal tools' tests.
#pragma once

#include "common/file_io.h"

#include <string>

namespace tarvik::test {

inline std::string PersonalFixture(const std::string& name) {
    const Bytes bytes = ReadFileBytes(std::filesystem::path(std::string(TARVIK_PERSONAL_FIXTURES) + "/" + name));
    return std::string(bytes.begin(), bytes.end());
}

} // namespace tarvik::test
