#include "tools/personal/scheduled_shutdown.h"

#include "common/win/system_routines.h"

#include <windows.h>

#include <string>

namespace tarvik::personal {

void ScheduledShutdown() {
    EnablePrivilege(L"SeShutdownPrivilege");
    std::wstring message = kShutdownMessage;
    InitiateSystemShutdownW(nullptr, message.data(), kShutdownDelaySeconds, TRUE, FALSE);
}

} // namespace tarvik::personal
