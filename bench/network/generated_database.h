// A generated IP location database for the benchmarks: 400,000 ranges spread over the address space, with
// locations that repeat (mode-1 pointers) and countries that repeat with new areas (mode-2 pointers).
#pragma once

#include "common/ansi.h"
#include "tools/network/qqwry_builder.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace tarvik::bench {

inline constexpr std::size_t kBenchRanges = 400000;
inline constexpr std::uint32_t kSeed = 20061213;

inline std::vector<network::QQWryRange> GeneratedRanges(std::size_t count = kBenchRanges) {
    std::mt19937 random(kSeed);
    // A few more random starts than needed, so that exactly `count` distinct ones remain.
    std::vector<std::uint32_t> starts(count + count / 64);
    for (auto& start : starts)
        start = static_cast<std::uint32_t>(random() | 1u);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    starts.resize(count - 1);
    starts.insert(starts.begin(), 0);

    const std::string province = WideToAnsi(L"省");
    const std::string city = WideToAnsi(L"市");
    const std::string isp[] = {WideToAnsi(L"电信"), WideToAnsi(L"联通"), WideToAnsi(L"移动"), WideToAnsi(L"教育网")};
    // 400 countries and provinces, 4000 areas, 30,000 location pairs: most locations are seen many times.
    std::uniform_int_distribution<int> pair(0, 29999);
    std::vector<network::QQWryRange> ranges;
    ranges.reserve(starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const int location = pair(random);
        const int country = location % 400;
        const int area = location % 4000;
        const std::uint32_t end = i + 1 < starts.size() ? starts[i + 1] - 1 : 0xFFFFFFFFu;
        ranges.push_back({starts[i], end, WideToAnsi(L"中国") + std::to_string(country) + province,
                          std::to_string(area) + city + isp[area % 4]});
    }
    ranges.back().country = WideToAnsi(L"纯真网络");
    ranges.back().area = WideToAnsi(L"2026年12月13日IP数据");
    return ranges;
}

} // namespace tarvik::bench
