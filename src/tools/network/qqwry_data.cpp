#include "tools/network/qqwry_data.h"

#include "common/ansi.h"
#include "common/error.h"
#include "common/record_layout.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <new>

namespace tarvik::network {
namespace {

constexpr std::int64_t kPartWeights[] = {16777216, 65536, 256, 1};
constexpr std::size_t kAddressColumns = 16;
constexpr std::size_t kListItemCount = 4;
constexpr std::size_t kCountryItem = 2;
constexpr std::size_t kAreaItem = 3;
// One past the highest address: the upper bound of the last range.
constexpr std::int64_t kAddressSpaceEnd = std::int64_t{1} << 32;
constexpr int kBucketShift = 16;
constexpr std::size_t kBucketCount = std::size_t{1} << (32 - kBucketShift);

// The file header: the offsets of the first and the last index record.
static_assert(FieldsTile({{0, 4}, {4, 4}}, kQQWryHeaderSize));
// An index record: the range's start address, then the 3-byte offset of its data record.
static_assert(FieldsTile({{0, kQQWryAddressSize}, {kQQWryAddressSize, kQQWryOffsetSize}}, kQQWryIndexRecordSize));
static_assert(kQQWryMaxOffset == (std::uint64_t{1} << (8 * kQQWryOffsetSize)) - 1);

[[noreturn]] void Damaged() {
    throw TarvikError(L"IP数据库文件已损坏：记录超出文件范围！");
}

// The decimal text of every byte value followed by a dot, so that an address is written without dividing, and
// its four parts are placed independently of each other (the positions are sums of the sizes).
struct ByteText {
    char text[4];
    std::uint32_t size; // with the dot
};
constexpr std::array<ByteText, 256> kByteTexts = [] {
    std::array<ByteText, 256> texts{};
    for (unsigned value = 0; value < 256; ++value) {
        ByteText& text = texts[value];
        if (value >= 100)
            text.text[text.size++] = static_cast<char>('0' + value / 100);
        if (value >= 10)
            text.text[text.size++] = static_cast<char>('0' + value / 10 % 10);
        text.text[text.size++] = static_cast<char>('0' + value % 10);
        text.text[text.size++] = '.';
    }
    return texts;
}();

// Writes the dotted text of an address into 16 characters of room and returns its length (at most 15); what
// follows the text in the room is left undefined.
std::size_t WriteIPText(char* out, std::uint32_t address) {
    const ByteText& a = kByteTexts[address >> 24];
    const ByteText& b = kByteTexts[(address >> 16) & 0xFF];
    const ByteText& c = kByteTexts[(address >> 8) & 0xFF];
    const ByteText& d = kByteTexts[address & 0xFF];
    const std::size_t atB = a.size;
    const std::size_t atC = atB + b.size;
    const std::size_t atD = atC + c.size;
    std::memcpy(out, a.text, sizeof a.text);
    std::memcpy(out + atB, b.text, sizeof b.text);
    std::memcpy(out + atC, c.text, sizeof c.text);
    std::memcpy(out + atD, d.text, sizeof d.text);
    return atD + d.size - 1; // without the last dot
}

void AssignIPText(std::string& out, std::uint32_t address) {
    char buffer[kAddressColumns];
    out.assign(buffer, WriteIPText(buffer, address));
}

// Writes the two address columns of a record text: each address padded with spaces to 16 characters.
void WriteAddressColumns(char* columns, std::uint32_t start, std::uint32_t end) {
    const std::size_t startSize = WriteIPText(columns, start);
    std::memset(columns + startSize, ' ', kAddressColumns - startSize);
    const std::size_t endSize = WriteIPText(columns + kAddressColumns, end);
    std::memset(columns + kAddressColumns + endSize, ' ', kAddressColumns - endSize);
}

} // namespace

namespace {

// The common form, four parts of one to three digits (and anything after a fourth dot), read directly;
// false for any other text, which the general reading below decides.
bool PlainIPValue(std::string_view ip, std::int64_t& value) {
    const char* p = ip.data();
    const char* const end = p + ip.size();
    value = 0;
    for (int part = 0; part < 4; ++part) {
        unsigned number = 0;
        int digits = 0;
        for (; p != end && *p >= '0' && *p <= '9'; ++p, ++digits)
            number = number * 10 + static_cast<unsigned>(*p - '0');
        if (digits == 0 || digits > 3)
            return false;
        value = value * 256 + number; // parts are not range-checked: 1.2.3.256 is 1.2.4.0
        if (p == end)
            return part == 3;
        if (*p++ != '.')
            return false;
    }
    return true;
}

} // namespace

std::int64_t GetIPValue(std::string_view ip) {
    std::int64_t value = 0;
    if (PlainIPValue(ip, value))
        return value;
    value = 0;
    std::size_t part = 0;
    std::size_t start = 0;
    for (; part < 4; ++part) {
        const std::size_t dot = ip.find('.', start);
        // The text after the last dot is the final part; without enough dots there are too few parts.
        if (dot == std::string_view::npos && part < 3)
            throw TarvikError(L"无效的IP地址！");
        std::string_view text = ip.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!text.empty() && text.front() == '+')
            text.remove_prefix(1);
        std::int32_t number = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            throw TarvikError(L"无效的IP地址！");
        value += number * kPartWeights[part];
        start = dot == std::string_view::npos ? ip.size() : dot + 1;
    }
    return value;
}

void AppendIPText(std::string& out, std::uint32_t address) {
    char buffer[kAddressColumns];
    out.append(buffer, WriteIPText(buffer, address));
}

std::string IPText(std::uint32_t address) {
    std::string text;
    AppendIPText(text, address);
    return text;
}

void AppendRecordText(std::string& out, std::uint32_t start, std::uint32_t end, std::string_view location) {
    // One growth of the string and plain writes: record texts are appended by the million.
    const std::size_t at = out.size();
    out.resize(at + 2 * kAddressColumns + location.size() + 2);
    char* p = out.data() + at;
    WriteAddressColumns(p, start, end);
    p += 2 * kAddressColumns;
    std::memcpy(p, location.data(), location.size());
    std::memcpy(p + location.size(), "\r\n", 2);
}

std::vector<std::string> SplitCommaText(std::string_view text) {
    std::vector<std::string> items;
    const auto blank = [&](std::size_t i) {
        return i < text.size() && static_cast<unsigned char>(text[i]) <= ' ' && text[i] != '\0';
    };
    std::size_t i = 0;
    while (blank(i))
        ++i;
    while (i < text.size() && text[i] != '\0') {
        std::string item;
        if (text[i] == '"') {
            ++i;
            while (i < text.size()) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const std::size_t from = i;
            while (i < text.size() && static_cast<unsigned char>(text[i]) > ' ' && text[i] != ',')
                ++i;
            item.assign(text.substr(from, i - from));
        }
        items.push_back(std::move(item));
        while (blank(i))
            ++i;
        if (i < text.size() && text[i] == ',') {
            // A comma at the very end still separates an empty last item.
            if (i + 1 == text.size())
                items.emplace_back();
            do
                ++i;
            while (blank(i));
        }
    }
    return items;
}

std::vector<std::string> RecordItems(std::string_view recordText) {
    static const std::string none = WideToAnsi(L"无");
    std::vector<std::string> items = SplitCommaText(recordText.substr(0, recordText.size() - 2)); // the line break
    while (items.size() < kListItemCount)
        items.push_back(none);
    for (std::size_t i = kListItemCount; i < items.size(); ++i)
        items[kAreaItem] += " " + items[i];
    return items;
}

QQWryData::QQWryData(std::span<const std::uint8_t> bytes, std::size_t keptLocationBytes)
    : bytes_(bytes), keptLimit_(keptLocationBytes) {
    if (bytes_.size() < kQQWryHeaderSize)
        throw TarvikError(L"IP数据库文件已损坏：文件头不完整！");
    first_ = Read32(0);
    last_ = Read32(4);
    if (first_ < kQQWryHeaderSize || last_ < first_ || std::uint64_t{last_} + kQQWryIndexRecordSize > bytes_.size())
        throw TarvikError(L"IP数据库文件已损坏：索引超出文件范围！");
    count_ = (last_ - first_) / kQQWryIndexRecordSize + 1;
    unknownArea_ = WideToAnsi(L"未知地区");
    BuildIndex();
}

void QQWryData::BuildIndex() {
    records_.resize(static_cast<std::size_t>(count_));
    std::vector<std::uint32_t> buckets(kBucketCount + 1, 0);
    std::size_t bucket = 0;
    std::int64_t previous = -1;
    const std::uint8_t* index = bytes_.data() + first_; // the whole index lies inside the bytes (checked)
    for (std::size_t i = 0; i < records_.size(); ++i, index += kQQWryIndexRecordSize) {
        const std::uint32_t start = std::uint32_t{index[0]} | (std::uint32_t{index[1]} << 8) |
                                    (std::uint32_t{index[2]} << 16) | (std::uint32_t{index[3]} << 24);
        records_[i].start = start;
        if (start <= previous)
            buckets.clear();
        if (buckets.empty())
            continue;
        previous = start;
        // Blocks up to this record's block start at or below it: they hold i records below them.
        for (; bucket <= (start >> kBucketShift); ++bucket)
            buckets[bucket] = static_cast<std::uint32_t>(i);
    }
    if (buckets.empty())
        return;
    for (; bucket <= kBucketCount; ++bucket)
        buckets[bucket] = static_cast<std::uint32_t>(count_);
    buckets_ = std::move(buckets);
}

std::uint8_t QQWryData::Byte(std::size_t offset) const {
    if (offset >= bytes_.size())
        Damaged();
    return bytes_[offset];
}

std::uint32_t QQWryData::Read24(std::size_t offset) const {
    if (offset > bytes_.size() || bytes_.size() - offset < kQQWryOffsetSize)
        Damaged();
    const std::uint8_t* p = bytes_.data() + offset;
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
}

std::uint32_t QQWryData::Read32(std::size_t offset) const {
    if (offset > bytes_.size() || bytes_.size() - offset < kQQWryAddressSize)
        Damaged();
    const std::uint8_t* p = bytes_.data() + offset;
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

std::string_view QQWryData::String(std::size_t offset) const {
    if (offset >= bytes_.size())
        Damaged();
    const auto* begin = reinterpret_cast<const char*>(bytes_.data() + offset);
    const void* zero = std::memchr(begin, 0, bytes_.size() - offset);
    if (zero == nullptr)
        Damaged();
    return std::string_view(begin, static_cast<std::size_t>(static_cast<const char*>(zero) - begin));
}

std::string_view QQWryData::Area(std::size_t offset) const {
    const std::uint8_t mode = Byte(offset);
    if (mode == kQQWryRedirectLocation || mode == kQQWryRedirectString) {
        const std::uint32_t area = Read24(offset + 1);
        if (area == 0)
            return unknownArea_;
        return String(area);
    }
    return String(offset);
}

QQWryData::Location QQWryData::LocationAt(std::uint32_t endIPOffset) const {
    const std::size_t at = std::size_t{endIPOffset} + kQQWryAddressSize;
    const std::uint8_t mode = Byte(at);
    if (mode == kQQWryRedirectLocation) {
        const std::uint32_t country = Read24(at + 1);
        if (Byte(country) == kQQWryRedirectString) {
            const std::string_view text = String(Read24(std::size_t{country} + 1));
            return {text, Area(std::size_t{country} + 1 + kQQWryOffsetSize)};
        }
        const std::string_view text = String(country);
        return {text, Area(country + text.size() + 1)};
    }
    if (mode == kQQWryRedirectString)
        return {String(Read24(at + 1)), Area(at + 1 + kQQWryOffsetSize)};
    const std::string_view text = String(at);
    return {text, Area(at + text.size() + 1)};
}

std::size_t QQWryData::IndexOffset(std::uint64_t recordId) const {
    return first_ + static_cast<std::size_t>(recordId - 1) * kQQWryIndexRecordSize;
}

void QQWryData::CheckRecordId(std::uint64_t recordId) const {
    if (recordId < 1 || recordId > count_) [[unlikely]]
        throw TarvikError(L"IP信息记录号过小或越界！");
}

std::uint32_t QQWryData::StartOf(std::uint64_t recordId) const {
    return records_[static_cast<std::size_t>(recordId - 1)].start;
}

std::uint64_t QQWryData::GetIPDataID(std::string_view ip) const {
    return FindRecord(GetIPValue(ip));
}

std::uint64_t QQWryData::FindRecord(std::int64_t value) const {
    if (!buckets_.empty()) {
        // In an ascending index the answer is the last record starting at or below the address (record 1
        // for an address below the first range).
        if (value < 0)
            return 1;
        if (value >= kAddressSpaceEnd)
            return count_;
        const auto bucket = static_cast<std::size_t>(value >> kBucketShift);
        std::uint32_t low = buckets_[bucket];
        std::uint32_t high = buckets_[bucket + 1]; // records [low, high) may start at or below the address
        while (low < high) {
            const std::uint32_t mid = low + (high - low) / 2;
            if (StartOf(std::uint64_t{mid} + 1) <= value)
                low = mid + 1;
            else
                high = mid;
        }
        return low == 0 ? 1 : low;
    }
    auto low = static_cast<std::int64_t>(1);
    auto high = static_cast<std::int64_t>(count_);
    for (;;) {
        if (high < low)
            return static_cast<std::uint64_t>(low);
        const std::int64_t mid = low + (high - low) / 2;
        if (low == high)
            return static_cast<std::uint64_t>(mid);
        const std::int64_t start = StartOf(static_cast<std::uint64_t>(mid));
        // The range after the last one reaches the end of the address space (there is no record to read).
        const std::int64_t next = static_cast<std::uint64_t>(mid) < count_
                                      ? std::int64_t{StartOf(static_cast<std::uint64_t>(mid) + 1)}
                                      : kAddressSpaceEnd;
        if (start <= value && value < next)
            return static_cast<std::uint64_t>(mid);
        if (value > start)
            low = mid + 1;
        else if (value == start)
            return 0; // the next range starts at or below this one: an index out of order
        else
            high = mid - 1;
    }
}

std::string QQWryData::GetIPLocationByEndIPOffset(std::uint32_t endIPOffset) const {
    const Location location = LocationAt(endIPOffset);
    std::string text;
    text.reserve(location.country.size() + 1 + location.area.size());
    text.append(location.country).append(" ").append(location.area);
    return text;
}

void QQWryData::ReadRecordText(std::uint64_t recordId, std::string& text) const {
    CheckRecordId(recordId);
    const std::size_t index = IndexOffset(recordId);
    const std::uint32_t dataOffset = Read24(index + kQQWryAddressSize);
    const Location location = LocationAt(dataOffset);
    text.resize(2 * kAddressColumns);
    WriteAddressColumns(text.data(), Read32(index), Read32(dataOffset));
    text.append(location.country);
    if (!location.area.empty())
        text.append(" ").append(location.area);
    text += "\r\n";
}

std::uint32_t QQWryData::Keep(const Location& location) {
    // The country string always lies in the file; the area lies there too unless its pointer was 0, and no
    // area in the file can lie at offset 0 (the header does).
    const auto* base = reinterpret_cast<const char*>(bytes_.data());
    const auto countryAt = static_cast<std::uint64_t>(location.country.data() - base);
    const auto areaAt =
        location.area.data() == unknownArea_.data() ? 0 : static_cast<std::uint64_t>(location.area.data() - base);
    const std::uint64_t key = countryAt << 32 | areaAt;
    if (const auto known = keptLocations_.find(key); known != keptLocations_.end())
        return known->second;

    std::string text(location.country);
    if (!location.area.empty())
        text.append(" ").append(location.area);
    // The items after the two addresses depend on the location alone: an address text holds no blank, comma
    // or quote, and its padding always ends it. So the items of any record text with this location give them.
    std::string sample;
    AppendRecordText(sample, 0, 0, text);
    std::vector<std::string> items = RecordItems(sample);
    items.erase(items.begin(), items.begin() + 2);

    // Item texts point into the location's text where they occur in it; the others follow it.
    const std::size_t spansAt = sizeof(KeptLocation);
    const std::size_t textAt = spansAt + items.size() * sizeof(TextSpan);
    std::string bytes = text;
    std::vector<TextSpan> spans;
    for (const std::string& item : items) {
        std::size_t at = text.find(item);
        if (at == std::string::npos) {
            at = bytes.size();
            bytes += item;
        }
        spans.push_back({static_cast<std::uint32_t>(textAt + at), static_cast<std::uint32_t>(item.size())});
    }
    const std::size_t size = textAt + bytes.size();
    if (size > keptLimit_ - std::min(keptLimit_, keptBytes_) || keptCount_ == kNotKept - 1)
        return kNotKept;
    const Arena::Place place = arena_.Allocate(size);
    new (place.at) KeptLocation{keptCount_,
                                static_cast<std::uint32_t>(items.size()),
                                {static_cast<std::uint32_t>(textAt), static_cast<std::uint32_t>(text.size())}};
    std::memcpy(place.at + spansAt, spans.data(), spans.size() * sizeof(TextSpan));
    std::memcpy(place.at + textAt, bytes.data(), bytes.size());
    ++keptCount_;
    keptBytes_ += size;
    return keptLocations_[key] = place.handle + 1;
}

void QQWryData::Decode(std::uint64_t recordId, CachedRecord& cached) {
    // The reads of the record text, so a damaged record raises the same error at every lookup.
    const std::uint32_t dataOffset = Read24(IndexOffset(recordId) + kQQWryAddressSize);
    const Location location = LocationAt(dataOffset);
    cached.end = Read32(dataOffset);
    cached.location = Keep(location);
}

inline const QQWryData::CachedRecord& QQWryData::Decoded(std::uint64_t recordId) {
    CheckRecordId(recordId);
    CachedRecord& cached = records_[static_cast<std::size_t>(recordId - 1)];
    if (cached.location == 0) [[unlikely]]
        Decode(recordId, cached);
    return cached;
}

QQWryRecord QQWryData::NotKeptRecord(std::uint64_t recordId) {
    std::string record;
    ReadRecordText(recordId, record);
    notKeptItems_ = RecordItems(record);
    notKeptText_ = record.substr(2 * kAddressColumns, record.size() - 2 * kAddressColumns - 2);
    return {StartOf(recordId),           records_[static_cast<std::size_t>(recordId - 1)].end,
            kQQWryLocationNotKept,       notKeptText_,
            notKeptItems_[kCountryItem], notKeptItems_[kAreaItem]};
}

namespace {

std::string_view SpanText(const char* kept, std::uint32_t offset, std::uint32_t size) {
    return {kept + offset, size};
}

} // namespace

QQWryRecord QQWryData::Record(std::uint64_t recordId) {
    const CachedRecord& cached = Decoded(recordId);
    if (cached.location == kNotKept)
        return NotKeptRecord(recordId);
    const char* kept = arena_.At(cached.location - 1);
    const auto* location = std::launder(reinterpret_cast<const KeptLocation*>(kept));
    const auto* items = reinterpret_cast<const TextSpan*>(kept + sizeof(KeptLocation));
    return {cached.start,
            cached.end,
            location->number,
            SpanText(kept, location->text.offset, location->text.size),
            SpanText(kept, items[0].offset, items[0].size),
            SpanText(kept, items[1].offset, items[1].size)};
}

void QQWryData::GetIPDataByIPRecordID(std::uint64_t recordId, std::string& text) {
    const QQWryRecord record = Record(recordId);
    text.clear();
    AppendRecordText(text, record.start, record.end, record.text);
}

void QQWryData::GetIPDataByIPRecordID(std::uint64_t recordId, std::vector<std::string>& items) {
    const CachedRecord& cached = Decoded(recordId);
    if (cached.location == kNotKept) {
        NotKeptRecord(recordId);
        items = notKeptItems_;
        return;
    }
    const char* kept = arena_.At(cached.location - 1);
    const auto* location = std::launder(reinterpret_cast<const KeptLocation*>(kept));
    const auto* spans = reinterpret_cast<const TextSpan*>(kept + sizeof(KeptLocation));
    items.resize(kCountryItem + location->itemCount);
    AssignIPText(items[0], cached.start);
    AssignIPText(items[1], cached.end);
    for (std::uint32_t i = 0; i < location->itemCount; ++i)
        items[kCountryItem + i].assign(kept + spans[i].offset, spans[i].size);
}

QQWryDate QQWryData::GetQQWryDate() const {
    std::string record;
    ReadRecordText(count_, record);
    std::wstring text = AnsiToWide(RecordItems(record)[kAreaItem]);
    const std::size_t cut = text.find(L"IP数据");
    if (cut != std::wstring::npos)
        text.resize(cut);
    for (wchar_t& c : text)
        if (c == L'年' || c == L'月' || c == L'日')
            c = L'-';
    // Year, month and day separated by "-"; a separator after the day is allowed.
    int parts[3] = {};
    std::size_t at = 0;
    for (int& part : parts) {
        std::size_t digits = 0;
        int number = 0;
        while (at < text.size() && text[at] >= L'0' && text[at] <= L'9' && digits < 5) {
            number = number * 10 + (text[at++] - L'0');
            ++digits;
        }
        if (digits == 0)
            throw TarvikError(L"IP数据库的发布日期无效：" + text);
        part = number;
        if (at < text.size() && text[at] == L'-')
            ++at;
    }
    if (at != text.size() || parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 31)
        throw TarvikError(L"IP数据库的发布日期无效：" + text);
    return {parts[0], parts[1], parts[2]};
}

std::string QQWryData::GetQQWryDataFrom() const {
    std::string record;
    ReadRecordText(count_, record);
    return RecordItems(record)[kCountryItem];
}

void QQWryData::ExtractIPData(std::ostream& out) const {
    std::string line;
    for (std::uint64_t id = 1; id <= count_; ++id) {
        ReadRecordText(id, line);
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
    }
    out << "\r\n\r\n" << WideToAnsi(L"IP数据库共有数据 ： ") << count_ << WideToAnsi(L" 条") << "\r\n";
}

} // namespace tarvik::network
