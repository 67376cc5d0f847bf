#include "tools/tracking/change_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tarvik::tracking {
namespace {

using Bytes = std::vector<std::uint8_t>;

void PutU32(Bytes& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// One record as the system lays it out; `next` is its next-record offset (0 for the last), `nameLength`
// what the header claims, `padding` bytes after the name.
Bytes Record(std::uint32_t next, std::uint32_t action, const std::u16string& name, std::uint32_t nameLength,
             std::size_t padding = 0) {
    Bytes bytes;
    PutU32(bytes, next);
    PutU32(bytes, action);
    PutU32(bytes, nameLength);
    for (const char16_t unit : name) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    bytes.insert(bytes.end(), padding, 0);
    return bytes;
}

Bytes Record(std::uint32_t next, std::uint32_t action, const std::u16string& name) {
    const std::uint32_t length = static_cast<std::uint32_t>(name.size() * 2);
    const std::size_t size = kRecordHeaderSize + length;
    return Record(next, action, name, length, next > size ? next - size : 0);
}

// Records chained with DWORD-aligned offsets, the last one ending the batch.
Bytes Batch(const std::vector<std::pair<std::uint32_t, std::u16string>>& records) {
    Bytes batch;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::size_t size = kRecordHeaderSize + records[i].second.size() * 2;
        const std::uint32_t next = i + 1 < records.size() ? static_cast<std::uint32_t>((size + 3) / 4 * 4) : 0;
        const Bytes record = Record(next, records[i].first, records[i].second);
        batch.insert(batch.end(), record.begin(), record.end());
    }
    return batch;
}

TEST(FiltersToFlags, PositionsAndSecurity) {
    EXPECT_EQ(FiltersToFlags({}), 0u);
    EXPECT_EQ(FiltersToFlags({nfFileNameChange, nfDirNameChange}), 3u);
    EXPECT_EQ(FiltersToFlags({nfAttributeChange}), 4u);
    EXPECT_EQ(FiltersToFlags({nfSizeChange}), 8u);
    EXPECT_EQ(FiltersToFlags({nfWriteChange}), 16u);
    EXPECT_EQ(FiltersToFlags({nfAccessChange}), 32u);
    EXPECT_EQ(FiltersToFlags({nfCreationDateChange}), 64u);
    EXPECT_EQ(FiltersToFlags({nfSecurityChange}), 256u);
    EXPECT_EQ(FiltersToFlags({nfFileNameChange, nfDirNameChange, nfAttributeChange, nfSizeChange, nfWriteChange,
                              nfAccessChange, nfCreationDateChange, nfSecurityChange}),
              0x17Fu);
}

TEST(ParseChangeRecords, WalksWellFormedBatches) {
    const Bytes batch = Batch({{1, u"a.txt"}, {4, u"old"}, {5, u"新名字.doc"}, {3, u"sub\\b"}});
    const std::vector<ChangeRecord> records = ParseChangeRecords(batch);
    EXPECT_EQ(records, (std::vector<ChangeRecord>{{1, L"a.txt"}, {4, L"old"}, {5, L"新名字.doc"}, {3, L"sub\\b"}}));
    EXPECT_TRUE(ParseChangeRecords({}).empty());
}

TEST(ParseChangeRecords, DamagedRecordsStopTheWalk) {
    struct Case {
        const char* name;
        Bytes batch;
        std::size_t records;
    };
    const Bytes good = Record(16, 1, u"ab"); // 12 + 4 bytes, the next record at 16
    const Bytes last = Record(0, 2, u"cd");  // ends the batch
    const auto join = [](Bytes a, const Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<Case> cases = {
        {"header cut short", Bytes(11, 0), 0},
        {"second header cut short", join(good, Bytes(8, 0)), 1},
        {"next offset past the end", join(Record(64, 1, u"ab", 4), last), 0},
        {"next offset at the very end is the last record", Record(16, 1, u"ab"), 1},
        {"next offset inside its own header", join(Record(8, 1, u"", 0, 4), last), 0},
        {"next offset that would wrap around", join(Record(0xFFFFFFFCu, 1, u"ab", 4), last), 0},
        {"name longer than its record", join(Record(16, 1, u"ab", 40), last), 0},
        {"name longer than the batch", Record(0, 1, u"ab", 0xFFFFFFFEu), 0},
        {"odd name length", join(Record(16, 1, u"ab", 3), last), 0},
        {"name running into the next record", join(Record(16, 1, u"abcd", 8), last), 0},
        {"damage after good records keeps them", join(join(good, Record(16, 3, u"ef")), Record(0, 1, u"x", 9)), 2},
        {"good then last", join(good, last), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseChangeRecords(c.batch).size(), c.records) << c.name;
}

TEST(ParseChangeRecords, SurrogatePairsStayOneCharacterOfText) {
    const std::vector<ChangeRecord> records = ParseChangeRecords(Record(0, 1, u"\U0001F3AE.txt"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, L"\U0001F3AE.txt");
}

TEST(MakeFullName, TrimsBlanksAndControlCharacters) {
    EXPECT_EQ(MakeFullName(L"C:\\w\\", L"a.txt"), L"C:\\w\\a.txt");
    EXPECT_EQ(MakeFullName(L"C:\\w\\", L"  sub\\a b.txt \t"), L"C:\\w\\sub\\a b.txt");
    EXPECT_EQ(MakeFullName(L"C:\\w\\", std::wstring(L"\x01x\x1F", 3)), L"C:\\w\\x");
    EXPECT_EQ(MakeFullName(L"C:\\w\\", L" \t "), L"");
    EXPECT_EQ(MakeFullName(L"C:\\", L"pagefile.sys"), L"C:\\pagefile.sys");
}

TEST(ChangeEventBuilder, EventsInBatchOrderWithRenamesPaired) {
    ChangeEventBuilder builder(L"C:\\w\\");
    const std::vector<ChangeRecord> records = {{1, L"new.txt"},     {3, L"new.txt"},  {4, L"old.txt"},
                                               {5, L"renamed.txt"}, {2, L"gone.txt"}, {9, L"ignored"}};
    EXPECT_EQ(builder.Add(records), (std::vector<TFileChange>{{foAdded, L"C:\\w\\new.txt", L""},
                                                              {foModified, L"C:\\w\\new.txt", L""},
                                                              {foRenamed, L"C:\\w\\old.txt", L"C:\\w\\renamed.txt"},
                                                              {foRemoved, L"C:\\w\\gone.txt", L""}}));
}

TEST(ChangeEventBuilder, RenameSplitOverTwoBatches) {
    ChangeEventBuilder builder(L"D:\\");
    EXPECT_TRUE(builder.Add(std::vector<ChangeRecord>{{4, L"a"}}).empty());
    EXPECT_EQ(builder.Add(std::vector<ChangeRecord>{{5, L"b"}}),
              (std::vector<TFileChange>{{foRenamed, L"D:\\a", L"D:\\b"}}));
}

TEST(ChangeEventBuilder, NewNameWithoutOldNameGivesNothing) {
    ChangeEventBuilder builder(L"D:\\");
    EXPECT_TRUE(builder.Add(std::vector<ChangeRecord>{{5, L"b"}}).empty());
    // A second new name after a completed pair belongs to no old name either.
    EXPECT_EQ(builder.Add(std::vector<ChangeRecord>{{4, L"a"}, {5, L"b"}, {5, L"c"}}).size(), 1u);
    // Another change between the two halves, or lost changes, break the pair.
    EXPECT_EQ(builder.Add(std::vector<ChangeRecord>{{4, L"a"}, {1, L"x"}, {5, L"b"}}),
              (std::vector<TFileChange>{{foAdded, L"D:\\x", L""}}));
    builder.Add(std::vector<ChangeRecord>{{4, L"a"}});
    EXPECT_EQ(builder.Lost(), (TFileChange{foLost, L"", L""}));
    EXPECT_TRUE(builder.Add(std::vector<ChangeRecord>{{5, L"b"}}).empty());
}

} // namespace
} // namespace tarvik::tracking
