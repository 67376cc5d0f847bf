// Compile-time checks of the fixed layouts Tarvik reads and writes (data files, killer files, the address
// database). Each format's offsets and sizes are constants spelled out one by one; a wrong one would shift
// every later field and still compile. Stating each layout as a list of fields that must tile the record,
// from byte 0 to its size with no gap and no overlap, turns such a slip into a build error in every build
// (the 32-bit release included, which cannot be run here).
#pragma once

#include <cstddef>
#include <initializer_list>

namespace tarvik {

struct FieldSpan {
    std::size_t offset;
    std::size_t size;
};

// True when the fields, in the order given, start at byte 0, each begins where the previous one ended, none is
// empty, and the last ends at `recordSize`.
constexpr bool FieldsTile(std::initializer_list<FieldSpan> fields, std::size_t recordSize) {
    std::size_t next = 0;
    for (const FieldSpan& field : fields) {
        if (field.offset != next || field.size == 0)
            return false;
        next = field.offset + field.size;
    }
    return next == recordSize;
}

} // namespace tarvik
