#include "tools/tracking/route_trace.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace tarvik::tracking {
namespace {

constexpr IPv4 Address(unsigned a, unsigned b, unsigned c, unsigned d) {
    return a | b << 8 | c << 16 | d << 24;
}

// The trace's lines for a route given as replies by hop (a missing hop times out).
std::vector<std::wstring> Trace(const std::map<int, EchoReply>& route, IPv4 target, std::vector<int>* ttls = nullptr,
                                const std::atomic<bool>* stop = nullptr) {
    std::vector<std::wstring> lines;
    TraceRoute(
        L"tarvik.test", DottedAddress(target), target,
        [&](IPv4 to, int ttl) -> std::optional<EchoReply> {
            EXPECT_EQ(to, target);
            if (ttls != nullptr)
                ttls->push_back(ttl);
            const auto hop = route.find(ttl);
            if (hop == route.end())
                return std::nullopt;
            return hop->second;
        },
        [&](const std::wstring& line) { lines.push_back(line); }, stop);
    return lines;
}

TEST(DottedAddress, FirstOctetInTheLowestByte) {
    EXPECT_EQ(DottedAddress(Address(127, 0, 0, 1)), L"127.0.0.1");
    EXPECT_EQ(DottedAddress(Address(255, 255, 255, 255)), L"255.255.255.255");
    EXPECT_EQ(DottedAddress(0), L"0.0.0.0");
}

TEST(TraceRoute, TargetAnsweringAtOnce) {
    const IPv4 loopback = Address(127, 0, 0, 1);
    EXPECT_EQ(Trace({{1, {loopback, 0}}}, loopback),
              (std::vector<std::wstring>{L"正在追踪到达 tarvik.test[127.0.0.1] 之间的链路", L"",
                                         L"1   小于1毫秒    127.0.0.1   ", L"", L"链路追踪完成"}));
}

TEST(TraceRoute, RoutersTimeOutsAndTheTarget) {
    const IPv4 target = Address(10, 9, 8, 7);
    std::vector<int> ttls;
    const std::vector<std::wstring> lines =
        Trace({{1, {Address(192, 168, 1, 1), 1}}, {2, {Address(61, 2, 3, 4), 0}}, {4, {target, 35}}}, target, &ttls);
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"正在追踪到达 tarvik.test[10.9.8.7] 之间的链路", L"",
                                                L"1   1毫秒   192.168.1.1   ", L"2   小于1毫秒    61.2.3.4   ",
                                                L"3   超时    ", L"4   35毫秒   10.9.8.7   ", L"", L"链路追踪完成"}));
    EXPECT_EQ(ttls, (std::vector<int>{1, 2, 3, 4}));
}

TEST(TraceRoute, SilentHostGivesThirtyTimeOuts) {
    std::vector<int> ttls;
    const std::vector<std::wstring> lines = Trace({}, Address(10, 0, 0, 1), &ttls);
    ASSERT_EQ(lines.size(), 2u + kMaxHops + 2u);
    for (int hop = 1; hop <= kMaxHops; ++hop)
        EXPECT_EQ(lines[1 + hop], std::to_wstring(hop) + L"   超时    ");
    EXPECT_EQ(lines.back(), L"链路追踪完成");
    EXPECT_EQ(ttls.size(), static_cast<std::size_t>(kMaxHops));
}

TEST(TraceRoute, RouterAnsweringForEveryHopIsNotTheTarget) {
    const IPv4 router = Address(192, 168, 0, 1);
    std::map<int, EchoReply> route;
    for (int hop = 1; hop <= kMaxHops + 5; ++hop)
        route[hop] = {router, 2};
    const std::vector<std::wstring> lines = Trace(route, Address(8, 8, 4, 4));
    EXPECT_EQ(lines.size(), 2u + kMaxHops + 2u);
    EXPECT_EQ(lines[2 + kMaxHops - 1], L"30   2毫秒   192.168.0.1   ");
}

TEST(TraceRoute, StopEndsBeforeTheNextHopWithoutClosingLines) {
    std::atomic<bool> stop{false};
    std::vector<std::wstring> lines;
    int echoes = 0;
    TraceRoute(
        L"x", L"10.0.0.1", Address(10, 0, 0, 1),
        [&](IPv4, int) -> std::optional<EchoReply> {
            if (++echoes == 3)
                stop = true;
            return std::nullopt;
        },
        [&](const std::wstring& line) { lines.push_back(line); }, &stop);
    EXPECT_EQ(echoes, 3);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines.back(), L"3   超时    ");
}

} // namespace
} // namespace tarvik::tracking
