// DecodeBase64 on any bytes: exactly DecodedLength bytes out, never out of bounds, and encoding round-trips.
#include "common/base64.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view chars(reinterpret_cast<const char*>(data), size);
    const auto bytes = tarvik::DecodeBase64(chars);
    if (bytes.size() != tarvik::DecodedLength(chars))
        std::abort();
    if (tarvik::DecodeBase64(tarvik::EncodeBase64({data, size})) != std::vector<std::uint8_t>(data, data + size))
        std::abort();
    return 0;
}
