// The layout check behind the static assertions on every stored record: it must reject each way a list of
// field offsets can go wrong, or those assertions would pass over a shifted field.
#include "common/record_layout.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace tarvik {
namespace {

TEST(RecordLayout, FieldsTileOnlyWhenTheyCoverTheRecordExactlyInOrder) {
    struct Case {
        const char* what;
        std::initializer_list<FieldSpan> fields;
        std::size_t size;
        bool tiles;
    };
    const Case cases[] = {
        {"contiguous fields ending at the size", {{0, 4}, {4, 128}, {132, 128}}, 260, true},
        {"one field filling the record", {{0, 12}}, 12, true},
        {"a gap between two fields", {{0, 4}, {5, 4}}, 9, false},
        {"two fields overlapping", {{0, 4}, {3, 4}}, 7, false},
        {"the first field not at byte 0", {{1, 4}}, 5, false},
        {"the last field ending short of the size", {{0, 4}, {4, 4}}, 9, false},
        {"the last field running past the size", {{0, 4}, {4, 4}}, 7, false},
        {"fields listed out of order", {{4, 4}, {0, 4}}, 8, false},
        {"an empty field", {{0, 4}, {4, 0}, {4, 4}}, 8, false},
        {"no fields for a record with bytes", {}, 4, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FieldsTile(c.fields, c.size), c.tiles) << c.what;
}

// The check is usable where it is meant to be used: in a static assertion.
static_assert(FieldsTile({{0, 4}, {4, 4}, {8, 4}}, 12));
static_assert(!FieldsTile({{0, 4}, {8, 4}}, 12));

} // namespace
} // namespace tarvik
