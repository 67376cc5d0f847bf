// The services of the local machine through the service control manager: listing with state, start type,
// command line and description; start, stop and the start type of one service.
#pragma once

#include "tools/system/service_rules.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvik::system {

class TSvcClass {
public:
    // Collects every Win32 service at once.
    TSvcClass();

    std::vector<std::unique_ptr<TSvcData>> svclst;

    // Fills svclst afresh; returns the number of services.
    int GetServicesInfo();

    // A machine name is empty for the local machine.
    static bool ServiceGetList(const std::wstring& sMachine, DWORD dwServiceType, DWORD dwServiceState,
                               std::vector<std::wstring>& slServicesList);
    static std::wstring ServiceGetKeyName(const std::wstring& sMachine, const std::wstring& sServiceDispName);
    static std::wstring ServiceGetDisplayName(const std::wstring& sMachine, const std::wstring& sServiceKeyName);
    static DWORD ServiceGetStatus(const std::wstring& sMachine, const std::wstring& sService);
    static bool ServiceRunning(const std::wstring& sMachine, const std::wstring& sService);
    static bool ServiceStopped(const std::wstring& sMachine, const std::wstring& sService);
    // Both wait (bounded) for the service to get there; `stopRequested` ends the wait early (a worker's stop).
    static bool ServiceStart(const std::wstring& sMachine, const std::wstring& sService,
                             const std::function<bool()>& stopRequested = nullptr);
    static bool ServiceStop(const std::wstring& sMachine, const std::wstring& sService,
                            const std::function<bool()>& stopRequested = nullptr);
    static bool SetService(const std::wstring& ServiceName, DWORD dwStartType);
    static std::wstring GetStartType(const std::wstring& Name);
    static std::wstring GetFilePath(const std::wstring& Name);
    static std::wstring GetServiceDesc(const std::wstring& ServiceName);
};

// Every Win32 service, in the order the manager lists them, as records (what TSvcClass collects).
std::vector<std::unique_ptr<TSvcData>> CollectServices();

} // namespace tarvik::system
