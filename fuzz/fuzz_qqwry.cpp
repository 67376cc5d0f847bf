// libFuzzer target: the IP location database reader on arbitrary bytes. Every record, lookups of a few
// addresses and the release date must either work or raise TarvikError, never read outside the bytes; and
// the cached answers must be exactly what reading the record from the file gives, error or text.
#include "common/error.h"
#include "tools/network/qqwry_data.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Fuzzed headers can claim millions of records; the reads are the same for every one of them.
constexpr std::uint64_t kMaxRecordsWalked = 4096;

template <typename Answer> std::optional<Answer> Try(auto&& read) {
    try {
        Answer answer;
        read(answer);
        return answer;
    } catch (const tarvik::TarvikError&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tarvik::network::QQWryData;
    try {
        QQWryData reader({data, size});
        const std::uint64_t count = reader.GetIPDataNum();
        for (std::uint64_t id = 1; id <= count && id <= kMaxRecordsWalked; ++id) {
            const auto plain = Try<std::string>([&](std::string& text) { reader.ReadRecordText(id, text); });
            // Twice: once decoding the record, once from the cache.
            for (int pass = 0; pass < 2; ++pass) {
                const auto text = Try<std::string>([&](std::string& out) { reader.GetIPDataByIPRecordID(id, out); });
                const auto items = Try<std::vector<std::string>>(
                    [&](std::vector<std::string>& out) { reader.GetIPDataByIPRecordID(id, out); });
                if (text != plain || items.has_value() != plain.has_value() ||
                    (plain && *items != tarvik::network::RecordItems(*plain)))
                    std::abort();
            }
        }
        std::vector<std::string> items;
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
