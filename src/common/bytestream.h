// An in-memory byte stream with a read position: what the data-file and killer-file readers work on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvik {

using Bytes = std::vector<std::uint8_t>;

struct ByteStream {
    Bytes data;
    std::size_t position = 0;
};

} // namespace tarvik
