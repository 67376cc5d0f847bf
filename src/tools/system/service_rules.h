// Rules of the services list: start-type names, the record of one service, and the bounded wait for a
// service to reach the state that a start or stop asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tarvik::system {

// One service as listed; every text cut to its field.
struct TSvcData {
    std::wstring DispName;
    std::wstring svcname;
    std::wstring State;
    std::wstring start;
    std::wstring path;
    std::wstring Desc;
};
inline constexpr std::size_t kSvcTextBytes = 255;
inline constexpr std::size_t kSvcShortBytes = 10;

inline constexpr std::wstring_view kStateStopped = L"停用";
inline constexpr std::wstring_view kStateRunning = L"启用";
inline constexpr std::wstring_view kUnknown = L"未知";

// Service control manager codes used by the rules (the values of winsvc.h).
inline constexpr std::uint32_t kStateCodeStopped = 1;
inline constexpr std::uint32_t kStateCodeRunning = 4;
inline constexpr std::uint32_t kStartAuto = 2;
inline constexpr std::uint32_t kStartDemand = 3;
inline constexpr std::uint32_t kStartDisabled = 4;

// "引导", "系统", "自动", "手动", "禁用", or "未知" for any other code.
std::wstring StartTypeName(std::uint32_t startType);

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

// Waits until the service reports `target`; ends early when a query fails, the checkpoint falls, or the
// checkpoint has not risen for kServiceStallLimitMs of waiting. True when the last state read is the target.
bool WaitForServiceState(std::uint32_t target, ServiceProgress status, const ServiceQuery& query,
                         const ServiceSleep& sleep);

} // namespace tarvik::system
