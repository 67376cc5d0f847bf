// Puts a real service back as the test found it: its start type and whether it was running.
#pragma once

#include "tools/system/svc_class.h"

#include <string>

namespace tarvik::test {

// Start type of a service as the manager reports it, or -1.
inline int StartTypeOf(const std::wstring& name) {
    int startType = -1;
    if (SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT)) {
        if (SC_HANDLE service = OpenServiceW(manager, name.c_str(), SERVICE_QUERY_CONFIG)) {
            DWORD needed = 0;
            QueryServiceConfigW(service, nullptr, 0, &needed);
            std::string buffer(needed, '\0');
            auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
            if (needed > 0 && QueryServiceConfigW(service, config, needed, &needed))
                startType = static_cast<int>(config->dwStartType);
            CloseServiceHandle(service);
        }
        CloseServiceHandle(manager);
    }
    return startType;
}

class ServiceGuard {
public:
    explicit ServiceGuard(std::wstring name)
        : name_(std::move(name)), startType_(StartTypeOf(name_)),
          running_(system::TSvcClass::ServiceRunning(L"", name_)) {}
    ~ServiceGuard() {
        if (startType_ >= 0)
            system::TSvcClass::SetService(name_, static_cast<DWORD>(startType_));
        if (running_ && !system::TSvcClass::ServiceRunning(L"", name_))
            system::TSvcClass::ServiceStart(L"", name_);
        if (!running_ && system::TSvcClass::ServiceRunning(L"", name_))
            system::TSvcClass::ServiceStop(L"", name_);
    }
    ServiceGuard(const ServiceGuard&) = delete;
    ServiceGuard& operator=(const ServiceGuard&) = delete;
    int StartType() const { return startType_; }

private:
    std::wstring name_;
    int startType_;
    bool running_;
};

} // namespace tarvik::test
