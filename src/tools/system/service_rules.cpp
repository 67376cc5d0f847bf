#include "tools/system/service_rules.h"

#include <algorithm>

namespace tarvik::system {

std::wstring StartTypeName(std::uint32_t startType) {
    constexpr std::wstring_view kNames[] = {L"引导", L"系统", L"自动", L"手动", L"禁用"};
    if (startType < std::size(kNames))
        return std::wstring(kNames[startType]);
    return std::wstring(kUnknown);
}

bool WaitForServiceState(std::uint32_t target, ServiceProgress status, const ServiceQuery& query,
                         const ServiceSleep& sleep) {
    std::uint32_t stalledMs = 0;
    while (status.state != target) {
        const std::uint32_t checkPoint = status.checkPoint;
        const std::uint32_t pause = std::clamp(status.waitHint, kServiceMinPollMs, kServiceMaxPollMs);
        sleep(pause);
        const auto next = query();
        if (!next)
            break;
        status = *next;
        if (status.checkPoint < checkPoint)
            break;
        if (status.checkPoint > checkPoint) {
            stalledMs = 0;
        } else {
            stalledMs += pause;
            if (stalledMs >= kServiceStallLimitMs)
                break;
        }
    }
    return status.state == target;
}

} // namespace tarvik::system
