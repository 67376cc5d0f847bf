// Rules of the services list: start-type names and the record of one service. The bounded wait for a
// start or stop is shared (common/service_wait.h).
#pragma once

#include "common/service_wait.h"

#include <cstdint>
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

// Service control manager start types used by the rules (the values of winsvc.h).
inline constexpr std::uint32_t kStartAuto = 2;
inline constexpr std::uint32_t kStartDemand = 3;
inline constexpr std::uint32_t kStartDisabled = 4;

// "引导", "系统", "自动", "手动", "禁用", or "未知" for any other code.
std::wstring StartTypeName(std::uint32_t startType);

} // namespace tarvik::system
