// Functions looked up at run time, and the 64-bit tick count on both of its ways.
#include "common/win/system_function.h"
#include "common/win/tick_count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

using namespace tarvik;

namespace {

TEST(SystemFunction, FindsWhatTheSystemHasAndNothingElse) {
    using TickCountFunction = DWORD WINAPI();
    auto* tickCount = SystemFunction<TickCountFunction>(L"kernel32.dll", "GetTickCount");
    ASSERT_NE(tickCount, nullptr);
    EXPECT_NE(tickCount(), 0u);
    // Loaded from the system folder on demand.
    EXPECT_NE(FindSystemFunction(L"iphlpapi.dll", "GetTcpTable"), nullptr);
    EXPECT_EQ(FindSystemFunction(L"kernel32.dll", "NoSuchFunctionInKernel32"), nullptr);
    EXPECT_EQ(FindSystemFunction(L"no-such-library.dll", "GetTickCount"), nullptr);
}

// The Windows XP way follows the system's own 64-bit count: both advance together.
TEST(TickCount, BothWaysAdvanceTogether) {
    const std::uint64_t system0 = TickCount64();
    const std::uint64_t carried0 = TickCount64FromTickCount();
    Sleep(50);
    const std::uint64_t system1 = TickCount64();
    const std::uint64_t carried1 = TickCount64FromTickCount();
    EXPECT_GE(system1 - system0, 40u);
    EXPECT_GE(carried1 - carried0, 40u);
    const auto difference = static_cast<std::int64_t>((system1 - system0) - (carried1 - carried0));
    EXPECT_LE(difference < 0 ? -difference : difference, 100);
    // The carried count starts at the 32-bit reading, so it equals the low half of the system's count.
    const std::int64_t lowHalves = static_cast<std::int64_t>(TickCount64() & 0xFFFFFFFFu) -
                                   static_cast<std::int64_t>(TickCount64FromTickCount() & 0xFFFFFFFFu);
    EXPECT_LE(std::llabs(lowHalves), 100);
}

} // namespace
