// libFuzzer target: the IP location database reader on arbitrary bytes. Every record, lookups of a few
// addresses and the release date must either work or raise TarvikError, never read outside the bytes.
#include "common/error.h"
#include "tools/network/qqwry_data.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <vector>

namespace {
// Fuzzed headers can claim millions of records; the reads are the same for every one of them.
constexpr std::uint64_t kMaxRecordsWalked = 4096;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const tarvik::network::QQWryData reader({data, size});
        std::string text;
        std::vector<std::string> items;
        const std::uint64_t count = reader.GetIPDataNum();
        for (std::uint64_t id = 1; id <= count && id <= kMaxRecordsWalked; ++id) {
            try {
                reader.GetIPDataByIPRecordID(id, text);
                reader.GetIPDataByIPRecordID(id, items);
            } catch (const tarvik::TarvikError&) {
            }
        }
        for (const char* address : {"0.0.0.0", "1.2.3.4", "127.0.0.1", "255.255.255.255"}) {
            try {
                const std::uint64_t id = reader.GetIPDataID(address);
                reader.GetIPDataByIPRecordID(id, items);
            } catch (const tarvik::TarvikError&) {
            }
        }
        try {
            reader.GetQQWryDate();
        } catch (const tarvik::TarvikError&) {
        }
    } catch (const tarvik::TarvikError&) {
    }
    return 0;
}
