#include "tools/personal/scheduled_shutdown.h"

#include <windows.h>

#include <string>

namespace tarvik::personal {

void ScheduledShutdown() {
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        TOKEN_PRIVILEGES privileges{};
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        if (LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &privileges.Privileges[0].Luid))
            AdjustTokenPrivileges(token, FALSE, &privileges, sizeof(privileges), nullptr, nullptr);
        CloseHandle(token);
    }
    std::wstring message = kShutdownMessage;
    InitiateSystemShutdownW(nullptr, message.data(), kShutdownDelaySeconds, TRUE, FALSE);
}

} // namespace tarvik::personal
