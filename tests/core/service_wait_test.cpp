// The bounded wait for a service's state, against a scripted service whose sleeps are counted, not slept.
#include "common/service_wait.h"

#include <gtest/gtest.h>

#include <deque>

using namespace tarvik;

namespace {

struct ScriptedService {
    std::deque<std::optional<ServiceProgress>> answers;
    std::optional<ServiceProgress> last;
    std::uint64_t slept = 0;
    int queries = 0;

    bool Wait(std::uint32_t target, ServiceProgress first) {
        return WaitForServiceState(
            target, first,
            [this] {
                ++queries;
                if (!answers.empty()) {
                    last = answers.front();
                    answers.pop_front();
                }
                return last;
            },
            [this](std::uint32_t ms) { slept += ms; });
    }
};

constexpr std::uint32_t kStartPending = 2;

TEST(WaitForServiceState, EndsOnTheTarget) {
    ScriptedService service;
    service.answers = {ServiceProgress{kStartPending, 1, 200}, ServiceProgress{kStartPending, 2, 200},
                       ServiceProgress{kStateCodeRunning, 0, 0}};
    EXPECT_TRUE(service.Wait(kStateCodeRunning, {kStartPending, 0, 200}));
    EXPECT_EQ(service.queries, 3);
    EXPECT_EQ(service.slept, 600u);
}

// A settled state other than the target ends the wait at once: a service that fails while starting stops.
TEST(WaitForServiceState, ASettledStateOtherThanTheTargetEndsTheWait) {
    constexpr std::uint32_t kStopPending = 3;
    const struct {
        std::uint32_t target;
        ServiceProgress first;
        std::uint32_t settled;
    } cases[] = {
        {kStateCodeRunning, {kStartPending, 0, 200}, kStateCodeStopped},
        {kStateCodeStopped, {kStopPending, 0, 200}, kStateCodeRunning},
        {kStateCodeRunning, {kStartPending, 0, 200}, kStateCodePaused},
    };
    for (const auto& test : cases) {
        ScriptedService service;
        service.answers = {ServiceProgress{test.first.state, 1, 200}, ServiceProgress{test.settled, 0, 0}};
        EXPECT_FALSE(service.Wait(test.target, test.first)) << test.settled;
        EXPECT_EQ(service.queries, 2) << test.settled;
        EXPECT_EQ(service.slept, 400u) << test.settled;
    }
}

TEST(WaitForServiceState, AlreadyThereNeedsNoQuery) {
    ScriptedService service;
    EXPECT_TRUE(service.Wait(kStateCodeStopped, {kStateCodeStopped, 0, 0}));
    EXPECT_EQ(service.queries, 0);
}

TEST(WaitForServiceState, AStandingCheckpointEndsAfterTheStallLimit) {
    ScriptedService service;
    service.answers = {ServiceProgress{kStartPending, 3, 0}};
    EXPECT_FALSE(service.Wait(kStateCodeRunning, {kStartPending, 3, 0}));
    EXPECT_GE(service.slept, kServiceStallLimitMs);
    EXPECT_LT(service.slept, kServiceStallLimitMs + kServiceMaxPollMs);
}

TEST(WaitForServiceState, AHugeHintIsWaitedInBoundedSteps) {
    ScriptedService service;
    service.answers = {ServiceProgress{kStartPending, 1, 3'600'000}};
    EXPECT_FALSE(service.Wait(kStateCodeRunning, {kStartPending, 1, 3'600'000}));
    EXPECT_LT(service.slept, kServiceStallLimitMs + kServiceMaxPollMs);
}

TEST(WaitForServiceState, ProgressKeepsTheWaitGoing) {
    ScriptedService service;
    // Every answer moves the checkpoint: the wait lasts far beyond the stall limit and reaches the target.
    for (std::uint32_t point = 1; point <= 100; ++point)
        service.answers.push_back(ServiceProgress{kStartPending, point, kServiceMaxPollMs});
    service.answers.push_back(ServiceProgress{kStateCodeRunning, 0, 0});
    EXPECT_TRUE(service.Wait(kStateCodeRunning, {kStartPending, 0, kServiceMaxPollMs}));
    EXPECT_GT(service.slept, kServiceStallLimitMs);
}

TEST(WaitForServiceState, AFailedQueryOrFallingCheckpointEndsTheWait) {
    ScriptedService failing;
    failing.answers = {std::nullopt};
    EXPECT_FALSE(failing.Wait(kStateCodeRunning, {kStartPending, 0, 100}));
    EXPECT_EQ(failing.queries, 1);

    ScriptedService falling;
    falling.answers = {ServiceProgress{kStartPending, 4, 100}, ServiceProgress{kStartPending, 2, 100}};
    EXPECT_FALSE(falling.Wait(kStateCodeRunning, {kStartPending, 3, 100}));
    EXPECT_EQ(falling.queries, 2);
}

} // namespace
