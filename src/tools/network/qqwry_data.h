// The IP location database "qqwry.dat" read in place over its bytes: index search, record text, location
// redirects. Every read is bounds-checked, so a damaged file raises TarvikError and never reads outside it.
// Each distinct location is decoded once, when a lookup first meets it, and kept: a lookup with its texts then
// costs little more than the search, and gives exactly what reading the record from the file gives.
#pragma once

#include "common/arena.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarvik::network {

// Layout of the file: two 32-bit offsets (first and last index record), then data records, then the index.
inline constexpr std::size_t kQQWryHeaderSize = 8;
inline constexpr std::size_t kQQWryIndexRecordSize = 7; // 4 bytes start address, 3 bytes data offset
inline constexpr std::size_t kQQWryOffsetSize = 3;
inline constexpr std::size_t kQQWryAddressSize = 4;
// A location byte of 1: the whole location (country and area) lies elsewhere; 2: only the string lies elsewhere.
inline constexpr std::uint8_t kQQWryRedirectLocation = 1;
inline constexpr std::uint8_t kQQWryRedirectString = 2;
// The largest offset a 3-byte pointer can hold.
inline constexpr std::uint32_t kQQWryMaxOffset = 0xFFFFFF;

// The address as a number: four dotted decimal parts, part0 * 2^24 + ... + part3. Parts after the fourth are
// ignored and parts are not range-checked; fewer than four parts or a part that is no number raise
// "无效的IP地址！".
std::int64_t GetIPValue(std::string_view ip);

// Dotted decimal text of a 32-bit address (the first part from the most significant byte).
std::string IPText(std::uint32_t address);
void AppendIPText(std::string& out, std::uint32_t address);

// Appends a record text: the start and the end address each padded with spaces to 16 columns, the location
// text, CR LF.
void AppendRecordText(std::string& out, std::uint32_t start, std::uint32_t end, std::string_view location);

// Splits text the way a comma-text list does: commas or blanks separate items, a run of blanks counts as one
// separator, a double-quoted part ("" inside it is one quote) stays one item.
std::vector<std::string> SplitCommaText(std::string_view text);

// The string-list form's items of a record text: the final line break dropped, the rest split as comma text,
// "无" appended up to four items, and every item after the fourth appended to item 3 with one space before it
// (those items stay in the list too).
std::vector<std::string> RecordItems(std::string_view recordText);

// The most memory that a reader keeps decoded locations in. A published database needs a small part of it; a
// crafted file whose strings overlap into long texts reaches it, and the locations it did not keep are then
// read from the file at every lookup.
inline constexpr std::size_t kQQWryKeptLocationBytes = std::size_t{32} << 20;
inline constexpr std::uint32_t kQQWryLocationNotKept = 0xFFFFFFFF;

// One record with its location as the reader keeps it. The views stay valid as long as the reader, except
// those of a location not kept, which last until the reader's next lookup.
struct QQWryRecord {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    // Distinct locations (country and area) are numbered from 0 in the order lookups first meet them;
    // kQQWryLocationNotKept for one that the reader did not keep.
    std::uint32_t location = 0;
    std::string_view text;    // the location in the record text: country, then one space and the area if any
    std::string_view country; // item 2 of the string-list form
    std::string_view area;    // item 3 of the string-list form (later items joined in)
};

struct QQWryDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

class QQWryData {
public:
    // Checks the header and that the whole index lies inside `bytes`; the bytes must outlive the reader.
    explicit QQWryData(std::span<const std::uint8_t> bytes, std::size_t keptLocationBytes = kQQWryKeptLocationBytes);

    std::uint64_t GetIPDataNum() const { return count_; }
    std::uint32_t FirstIPIndexOffset() const { return first_; }
    std::uint32_t LastIPIndexOffset() const { return last_; }

    // The record whose range starts at or below the address; 0 when the index is out of order at the address.
    // An address in a gap between ranges maps to the range below it.
    std::uint64_t GetIPDataID(std::string_view ip) const;
    std::uint64_t FindRecord(std::int64_t value) const;

    // The lookups with texts fill the reader's cache of decoded locations, so a reader serves one thread at a
    // time. Record numbers run from 1 to GetIPDataNum(); others raise "IP信息记录号过小或越界！".
    QQWryRecord Record(std::uint64_t recordId);
    // The record text: start and end address each padded to 16 columns, then country, a space and the area,
    // then CR LF (no space before the line break when the area is empty).
    void GetIPDataByIPRecordID(std::uint64_t recordId, std::string& text);
    // The record as items: RecordItems of the record text (start address, end address, country, area, and
    // any later items).
    void GetIPDataByIPRecordID(std::uint64_t recordId, std::vector<std::string>& items);

    // The record text read from the file on every call, bypassing the cache.
    void ReadRecordText(std::uint64_t recordId, std::string& text) const;

    // Country, one space, area, for the data record at `endIPOffset` (its end address comes first).
    std::string GetIPLocationByEndIPOffset(std::uint32_t endIPOffset) const;

    // The release date and source that the last record carries (its area and country).
    QQWryDate GetQQWryDate() const;
    std::string GetQQWryDataFrom() const;

    // Writes every record's text in order, then the count line, record by record (nothing is buffered here
    // and nothing is kept).
    void ExtractIPData(std::ostream& out) const;

private:
    struct Location {
        std::string_view country;
        std::string_view area;
    };
    // A kept location in the arena: this header, then one span per item from item 2 on, then the text bytes.
    // Spans count from the start of the header.
    struct TextSpan {
        std::uint32_t offset;
        std::uint32_t size;
    };
    struct KeptLocation {
        std::uint32_t number;
        std::uint32_t itemCount;
        TextSpan text;
    };
    // A record's start address, copied from the index at open for the search, and beside it what the first
    // lookup of the record decodes, so that a lookup finds it in the memory the search just read.
    struct CachedRecord {
        std::uint32_t start = 0;
        std::uint32_t end = 0;
        std::uint32_t location = 0; // 0 until the record is decoded, then the arena handle + 1 or kNotKept
    };
    static constexpr std::uint32_t kNotKept = 0xFFFFFFFF;
    std::uint8_t Byte(std::size_t offset) const;
    std::uint32_t Read24(std::size_t offset) const;
    std::uint32_t Read32(std::size_t offset) const;
    std::string_view String(std::size_t offset) const;
    std::string_view Area(std::size_t offset) const;
    Location LocationAt(std::uint32_t endIPOffset) const;
    std::size_t IndexOffset(std::uint64_t recordId) const;
    void CheckRecordId(std::uint64_t recordId) const;
    std::uint32_t StartOf(std::uint64_t recordId) const;
    const CachedRecord& Decoded(std::uint64_t recordId);
    void Decode(std::uint64_t recordId, CachedRecord& cached);
    std::uint32_t Keep(const Location& location);
    QQWryRecord NotKeptRecord(std::uint64_t recordId);

    void BuildIndex();

    std::span<const std::uint8_t> bytes_;
    // For an index in strictly ascending order (every published file), the records below each 65536-address
    // block: a lookup then searches only the few records of its block. Empty for an index out of order, which
    // is searched record by record as the format describes, including its answer 0.
    std::vector<std::uint32_t> buckets_;
    std::uint32_t first_ = 0;
    std::uint32_t last_ = 0;
    std::uint64_t count_ = 0;
    std::string unknownArea_;

    // Every record's start address, then per record its end address and location once decoded.
    std::vector<CachedRecord> records_;
    // Per distinct location its texts and items. Locations are told apart by where their country and area
    // strings lie, so the many records that point to the same strings share one kept location.
    std::unordered_map<std::uint64_t, std::uint32_t> keptLocations_;
    Arena arena_;
    std::uint32_t keptCount_ = 0;
    std::size_t keptBytes_ = 0;
    std::size_t keptLimit_ = 0;
    // The answer for a location not kept.
    std::string notKeptText_;
    std::vector<std::string> notKeptItems_;
};

} // namespace tarvik::network
