#include "tools/network/qqwry_builder.h"

#include "common/error.h"
#include "tools/network/qqwry_data.h"

#include <algorithm>
#include <map>

namespace tarvik::network {
namespace {

constexpr std::size_t kAddressColumns = 16;

void Put24(Bytes& out, std::size_t value) {
    if (value > kQQWryMaxOffset)
        throw TarvikError(L"IP数据库过大：数据超出三字节偏移所能表示的范围！");
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
}

void Put32(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutString(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

void Patch32(Bytes& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t ParseAddress(std::string_view text, std::size_t lineNumber) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    try {
        const std::int64_t value = GetIPValue(text);
        if (value >= 0 && value <= 0xFFFFFFFFll && std::count(text.begin(), text.end(), '.') == 3)
            return static_cast<std::uint32_t>(value);
    } catch (const TarvikError&) {
    }
    throw TarvikError(L"第 " + std::to_wstring(lineNumber) + L" 行的IP地址无效！");
}

} // namespace

Bytes BuildQQWry(const std::vector<QQWryRange>& ranges) {
    if (ranges.empty())
        throw TarvikError(L"IP数据库至少需要一条记录！");
    Bytes out(kQQWryHeaderSize, 0);
    std::map<std::pair<std::string, std::string>, std::size_t> locations;
    std::map<std::string, std::size_t> countries;
    std::map<std::string, std::size_t> areas;
    std::vector<std::size_t> dataOffsets;
    dataOffsets.reserve(ranges.size());

    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const QQWryRange& range = ranges[i];
        if (i > 0 && range.start <= ranges[i - 1].start)
            throw TarvikError(L"IP地址段必须按起始地址升序排列！");
        dataOffsets.push_back(out.size());
        Put32(out, range.end);
        const std::size_t location = out.size();
        const auto known = locations.find({range.country, range.area});
        if (known != locations.end()) {
            out.push_back(kQQWryRedirectLocation);
            Put24(out, known->second);
            continue;
        }
        locations[{range.country, range.area}] = location;
        const auto country = countries.find(range.country);
        if (country != countries.end()) {
            out.push_back(kQQWryRedirectString);
            Put24(out, country->second);
        } else {
            countries[range.country] = out.size();
            PutString(out, range.country);
        }
        const auto area = areas.find(range.area);
        if (area != areas.end() && !range.area.empty()) {
            out.push_back(kQQWryRedirectString);
            Put24(out, area->second);
        } else {
            areas[range.area] = out.size();
            PutString(out, range.area);
        }
    }

    const std::size_t first = out.size();
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        Put32(out, ranges[i].start);
        Put24(out, dataOffsets[i]);
    }
    Patch32(out, 0, static_cast<std::uint32_t>(first));
    Patch32(out, 4, static_cast<std::uint32_t>(out.size() - kQQWryIndexRecordSize));
    return out;
}

std::vector<QQWryRange> ParseQQWryText(std::string_view text) {
    std::vector<QQWryRange> ranges;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        std::size_t lineEnd = text.find('\n');
        std::string_view line = text.substr(0, lineEnd);
        text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            break;
        if (line.size() < 2 * kAddressColumns)
            throw TarvikError(L"第 " + std::to_wstring(lineNumber) + L" 行不完整！");
        QQWryRange range;
        range.start = ParseAddress(line.substr(0, kAddressColumns), lineNumber);
        range.end = ParseAddress(line.substr(kAddressColumns, kAddressColumns), lineNumber);
        const std::string_view location = line.substr(2 * kAddressColumns);
        const std::size_t space = location.find(' ');
        range.country.assign(location.substr(0, space));
        if (space != std::string_view::npos)
            range.area.assign(location.substr(space + 1));
        ranges.push_back(std::move(range));
    }
    if (ranges.empty())
        throw TarvikError(L"文本中没有IP地址段！");
    return ranges;
}

} // namespace tarvik::network
