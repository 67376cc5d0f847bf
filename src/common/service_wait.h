// The bounded wait for a service to reach the state that a start or stop asked for, over an injected status
// query, so the rule is the same for every tool that controls a service and can be tested without one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace tarvik {

// Service control manager state codes used by the rule (the values of winsvc.h).
inline constexpr std::uint32_t kStateCodeStopped = 1;
inline constexpr std::uint32_t kStateCodeRunning = 4;
inline constexpr std::uint32_t kStateCodePaused = 7;

struct ServiceProgress {
    std::uint32_t state = 0;
    std::uint32_t checkPoint = 0;
    std::uint32_t waitHint = 0; // milliseconds
};

// A service has this long to move its checkpoint (or reach the target) before the wait gives up: the time
// the service control manager itself allows a pending service, so a service stuck without progress
// blocks the window for half a minute, not for ever.
inline constexpr std::uint32_t kServiceStallLimitMs = 30'000;
// Each pause follows the service's wait hint, kept within these limits so that a zero hint does not spin
// and a huge one does not outlast the stall limit in one sleep.
inline constexpr std::uint32_t kServiceMinPollMs = 50;
inline constexpr std::uint32_t kServiceMaxPollMs = 1'000;

using ServiceQuery = std::function<std::optional<ServiceProgress>()>;
using ServiceSleep = std::function<void(std::uint32_t milliseconds)>;

// Waits until the service reports `target`; ends early when a query fails, the service settles in another
// state (stopped, running or paused: a service that fails during its start settles in stopped), the checkpoint
// falls, or the checkpoint has not risen for kServiceStallLimitMs of waiting. True when the last state read is the target.
bool WaitForServiceState(std::uint32_t target, ServiceProgress status, const ServiceQuery& query,
                         const ServiceSleep& sleep);

} // namespace tarvik
