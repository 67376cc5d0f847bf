// libFuzzer target: the change-record reader and event building on arbitrary batches. Every record read
// must lie inside the batch; names and events must come out of any bytes without a crash.
#include "tools/tracking/change_records.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<tarvik::tracking::ChangeRecord> records = tarvik::tracking::ParseChangeRecords({data, size});
    std::size_t nameBytes = 0;
    for (const auto& record : records)
        nameBytes += record.name.size();
    // Each record takes at least a header of the batch, and its name lies within it.
    if (records.size() * tarvik::tracking::kRecordHeaderSize > size || nameBytes * 2 > size)
        __builtin_trap();
    tarvik::tracking::ChangeEventBuilder builder(L"C:\\watched\\");
    builder.Add(records);
    return 0;
}
