#include "common/tick_extender.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

using tarvik::TickExtender;

namespace {

constexpr std::uint64_t kWrap = std::uint64_t{1} << 32;

TEST(TickExtender, CarriesTheCountOnAcrossEachWrap) {
    const struct {
        std::uint32_t reading;
        std::uint64_t count;
    } steps[] = {
        {5, 5},
        {10, 10},
        {10, 10}, // the same reading twice
        {0xFFFFFFF0u, 0xFFFFFFF0u},
        {3, kWrap + 3}, // wrapped
        {0x10, kWrap + 0x10},
        {0xFFFFFFFFu, kWrap + 0xFFFFFFFFu},
        {0, 2 * kWrap},                       // wrapped again
        {0x7FFFFFFF, 2 * kWrap + 0x7FFFFFFF}, // a long pause, but under 49.7 days
    };
    TickExtender extender;
    for (const auto& step : steps)
        EXPECT_EQ(extender.Now([&] { return step.reading; }), step.count) << step.reading;
}

// Threads racing around a wrap: a reading taken before another thread's newer count must not be taken for a
// wrap (a jump of 49.7 days), and no thread may see the count go back.
TEST(TickExtender, ThreadsRacingAroundAWrapSeeAMonotonicCount) {
    constexpr int kThreads = 4;
    constexpr int kCallsPerThread = 20000;
    constexpr std::uint32_t kStart = 0xFFFFFFFFu - kThreads * kCallsPerThread / 2;
    std::atomic<std::uint32_t> clock{kStart};
    TickExtender extender;
    std::vector<std::vector<std::uint64_t>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kCallsPerThread; ++i)
                seen[t].push_back(extender.Now([&] { return clock.fetch_add(1); }));
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Each reading advances the clock by one, so no count may pass the number of readings taken.
    const std::uint64_t last = extender.Now([&] { return clock.load(); });
    EXPECT_GE(last, std::uint64_t{kStart} + kThreads * kCallsPerThread);
    EXPECT_LT(last, kWrap + kWrap / 2);
    for (const auto& counts : seen) {
        for (std::size_t i = 1; i < counts.size(); ++i)
            ASSERT_LE(counts[i - 1], counts[i]) << i;
        EXPECT_GE(counts.front(), kStart);
        EXPECT_LE(counts.back(), last);
    }
}

} // namespace
