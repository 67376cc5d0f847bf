// Puts a real service back as the test found it: its start type and whether it was running.
#pragma once

#include "common/win/services.h"
#include "tools/system/svc_class.h"

#include <string>

namespace tarvik::test {

// Start type of a service as the manager reports it, or -1.
inline int StartTypeOf(const std::wstring& name) {
    const auto config = ServiceManager::Connect().Open(name, SERVICE_QUERY_CONFIG).QueryConfig();
    return config ? static_cast<int>(config->startType) : -1;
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
