#include "common/service_wait.h"

#include <algorithm>

namespace tarvik {
namespace {

bool IsSettled(std::uint32_t state) {
    return state == kStateCodeStopped || state == kStateCodeRunning || state == kStateCodePaused;
}

} // namespace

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
        if (IsSettled(status.state) || status.checkPoint < checkPoint)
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

} // namespace tarvik
