// A small generated IP location database for the tests: a gap, an empty area, a repeated location (mode 1),
// repeated countries (mode 2) and a mode-1 pointer to a location that starts with a mode-2 pointer.
#pragma once

#include "common/ansi.h"
#include "tools/network/qqwry_builder.h"

#include <string>
#include <vector>

namespace tarvik::test {

inline std::string A(const wchar_t* text) {
    return WideToAnsi(text);
}

inline std::uint32_t Ip(unsigned a, unsigned b, unsigned c, unsigned d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
}

// Record numbers of the sample ranges.
enum SampleRecord {
    kReserved = 1,
    kBeijing,
    kShanghai,
    kBeijingAgain,
    kShanghaiAgain,
    kSource,
    kSampleCount = kSource
};

inline std::vector<network::QQWryRange> SampleRanges() {
    return {
        {Ip(0, 0, 0, 0), Ip(0, 255, 255, 255), A(L"保留地址"), ""},
        {Ip(1, 0, 0, 0), Ip(1, 0, 0, 255), A(L"中国"), A(L"北京")},
        {Ip(1, 0, 1, 0), Ip(1, 0, 1, 255), A(L"中国"), A(L"上海")},
        // 1.0.2.0 to 1.255.255.255 is a gap: it maps to the range below.
        {Ip(2, 0, 0, 0), Ip(2, 0, 0, 255), A(L"中国"), A(L"北京")},
        {Ip(3, 0, 0, 0), Ip(3, 0, 0, 255), A(L"中国"), A(L"上海")},
        {Ip(255, 255, 255, 0), Ip(255, 255, 255, 255), A(L"纯真网络"), A(L"2024年1月5日IP数据")},
    };
}

} // namespace tarvik::test
