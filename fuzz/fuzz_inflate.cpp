// InflateStream on any bytes (the first two choose the chunk size): a result or TarvikError, and on error
// the caller's stream is exactly as it was.
#include "common/datafile.h"
#include "common/error.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::size_t chunk = static_cast<std::size_t>(data[0]) << 8 | data[1];
    tarvik::ByteStream stream{tarvik::Bytes(data + 2, data + size)};
    const tarvik::Bytes before = stream.data;
    try {
        tarvik::InflateStream(&stream, chunk);
    } catch (const tarvik::TarvikError&) {
        if (stream.data != before)
            std::abort();
    }
    return 0;
}
