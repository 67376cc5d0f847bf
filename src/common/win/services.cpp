#include "common/win/services.h"

#include <algorithm>
#include <memory>

namespace tarvik {
namespace {

// The first enumeration asks for this much (room for 4097 fixed entries); the rest follow from the
// resume point, so a machine with more services still lists them all.
constexpr DWORD kEnumBufferBytes = 147492;
// Service key and display names are at most 256 characters.
constexpr DWORD kServiceNameChars = 256;
// The slice of a wait between two looks at the stop request.
constexpr std::uint32_t kStopPollMs = 50;

const wchar_t* MachineOf(const std::wstring& machine) { return machine.empty() ? nullptr : machine.c_str(); }

std::wstring TextOf(const wchar_t* text) { return text != nullptr ? text : L""; }

} // namespace

std::optional<ServiceProgress> Service::QueryStatus() const {
    SERVICE_STATUS status{};
    if (!handle_ || !QueryServiceStatus(handle_.Get(), &status))
        return std::nullopt;
    return ServiceProgress{status.dwCurrentState, status.dwCheckPoint, status.dwWaitHint};
}

std::optional<ServiceConfig> Service::QueryConfig() const {
    if (!handle_)
        return std::nullopt;
    DWORD needed = 0;
    QueryServiceConfigW(handle_.Get(), nullptr, 0, &needed);
    if (needed == 0)
        return std::nullopt;
    auto buffer = std::make_unique<BYTE[]>(needed);
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.get());
    if (!QueryServiceConfigW(handle_.Get(), config, needed, &needed))
        return std::nullopt;
    return ServiceConfig{config->dwServiceType, config->dwStartType, config->dwErrorControl,
                         TextOf(config->lpBinaryPathName), TextOf(config->lpDisplayName)};
}

bool Service::SetStartType(DWORD startType) {
    return handle_ && ChangeServiceConfigW(handle_.Get(), SERVICE_NO_CHANGE, startType, SERVICE_NO_CHANGE, nullptr,
                                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != FALSE;
}

bool Service::Start(const StopRequest& stopRequested) {
    return handle_ && StartServiceW(handle_.Get(), 0, nullptr) && WaitFor(kStateCodeRunning, stopRequested);
}

bool Service::Stop(const StopRequest& stopRequested) {
    SERVICE_STATUS status{};
    return handle_ && ControlService(handle_.Get(), SERVICE_CONTROL_STOP, &status) &&
           WaitFor(kStateCodeStopped, stopRequested);
}

bool Service::Delete() { return handle_ && DeleteService(handle_.Get()) != FALSE; }

bool Service::WaitFor(std::uint32_t target, const StopRequest& stopRequested) const {
    const auto first = QueryStatus();
    if (!first)
        return false;
    const auto stopped = [&] { return stopRequested && stopRequested(); };
    return WaitForServiceState(
        target, *first,
        [&]() -> std::optional<ServiceProgress> { return stopped() ? std::nullopt : QueryStatus(); },
        [&](std::uint32_t milliseconds) {
            // Sleep in short slices so that a stop request is seen within one of them.
            for (std::uint32_t waited = 0; waited < milliseconds && !stopped(); waited += kStopPollMs)
                Sleep(std::min(kStopPollMs, milliseconds - waited));
        });
}

ServiceManager ServiceManager::Connect(DWORD access, const std::wstring& machine) {
    return ServiceManager(OpenSCManagerW(MachineOf(machine), nullptr, access));
}

Service ServiceManager::Open(const std::wstring& name, DWORD access) const {
    if (!handle_)
        return Service();
    return Service(OpenServiceW(handle_.Get(), name.c_str(), access));
}

Service ServiceManager::Create(const std::wstring& name, const ServiceConfig& config, DWORD access) const {
    if (!handle_)
        return Service();
    const wchar_t* displayName = config.displayName.empty() ? name.c_str() : config.displayName.c_str();
    return Service(CreateServiceW(handle_.Get(), name.c_str(), displayName, access, config.serviceType,
                                  config.startType, config.errorControl, config.binaryPath.c_str(), nullptr, nullptr,
                                  nullptr, nullptr, nullptr));
}

std::vector<ServiceListing> ServiceManager::List(DWORD serviceType, DWORD serviceState) const {
    std::vector<ServiceListing> services;
    if (!handle_)
        return services;
    std::vector<BYTE> buffer(kEnumBufferBytes);
    DWORD resume = 0;
    for (;;) {
        DWORD needed = 0, returned = 0;
        const BOOL ok = EnumServicesStatusW(handle_.Get(), serviceType, serviceState,
                                            reinterpret_cast<ENUM_SERVICE_STATUSW*>(buffer.data()),
                                            static_cast<DWORD>(buffer.size()), &needed, &returned, &resume);
        const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
        if (!ok && error != ERROR_MORE_DATA)
            break;
        const auto* entries = reinterpret_cast<const ENUM_SERVICE_STATUSW*>(buffer.data());
        for (DWORD i = 0; i < returned; ++i)
            services.push_back({TextOf(entries[i].lpServiceName), TextOf(entries[i].lpDisplayName),
                                entries[i].ServiceStatus.dwCurrentState});
        if (ok)
            break;
        // Nothing fitted: one entry is larger than the buffer, so make room for it.
        if (returned == 0) {
            if (needed <= buffer.size())
                break;
            buffer.resize(needed);
        }
    }
    return services;
}

std::wstring ServiceManager::KeyNameOf(const std::wstring& displayName) const {
    return NameLookup(&GetServiceKeyNameW, displayName);
}

std::wstring ServiceManager::DisplayNameOf(const std::wstring& keyName) const {
    return NameLookup(&GetServiceDisplayNameW, keyName);
}

std::wstring ServiceManager::NameLookup(NameFunction lookup, const std::wstring& name) const {
    wchar_t found[kServiceNameChars + 1] = {};
    DWORD length = kServiceNameChars + 1;
    if (!handle_ || !lookup(handle_.Get(), name.c_str(), found, &length))
        return {};
    return found;
}

} // namespace tarvik
