// The service control manager: one connection to it, the services it lists, and one service opened through
// it to query, configure, start and stop (each waiting, bounded, for the state asked for) and delete. The
// services window and the tools that install a kernel driver as a service use the same calls.
#pragma once

#include "common/service_wait.h"
#include "common/win/handle.h"

#include <windows.h>

#include <winsvc.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarvik {

// A service's configuration as the manager stores it, and what a new service is created with.
struct ServiceConfig {
    DWORD serviceType = SERVICE_WIN32_OWN_PROCESS; // SERVICE_KERNEL_DRIVER for a driver
    DWORD startType = SERVICE_DEMAND_START;
    DWORD errorControl = SERVICE_ERROR_NORMAL;
    std::wstring binaryPath; // a command line, or a driver's image path (absolute)
    std::wstring displayName;
};

// One service as the manager lists it.
struct ServiceListing {
    std::wstring name; // the key name
    std::wstring displayName;
    DWORD state = 0;
};

// Asked during a wait; true ends the wait.
using StopRequest = std::function<bool()>;

// A service opened through a ServiceManager, closed with the object. Every call needs the access right it
// names; an empty object answers every call with failure.
class Service {
public:
    Service() = default;
    explicit Service(SC_HANDLE handle) : handle_(handle) {}

    explicit operator bool() const { return static_cast<bool>(handle_); }
    SC_HANDLE Handle() const { return handle_.Get(); }

    // SERVICE_QUERY_STATUS.
    std::optional<ServiceProgress> QueryStatus() const;
    // SERVICE_QUERY_CONFIG.
    std::optional<ServiceConfig> QueryConfig() const;
    // SERVICE_CHANGE_CONFIG: the start type only, everything else as it is.
    bool SetStartType(DWORD startType);
    // SERVICE_START | SERVICE_QUERY_STATUS: starts the service and waits until it runs, as long as it makes
    // progress (WaitForServiceState). False when it cannot be started or does not reach running. Start and
    // Stop block the calling thread for as long as the wait lasts (up to kServiceStallLimitMs without
    // progress): long work for a worker, not the GUI thread. `stopRequested`, when given, is asked between
    // looks at the service and ends the wait early (false) when a worker is told to stop.
    bool Start(const StopRequest& stopRequested = nullptr);
    // SERVICE_STOP | SERVICE_QUERY_STATUS: asks the service to stop and waits the same way until it has
    // stopped. False when it is not running, refuses, or does not reach stopped.
    bool Stop(const StopRequest& stopRequested = nullptr);
    // DELETE: marks the service for deletion; the manager removes it once every handle to it is closed
    // (a running service also has to stop first).
    bool Delete();
    void Close() { handle_.Close(); }

private:
    bool WaitFor(std::uint32_t target, const StopRequest& stopRequested) const;

    ServiceHandle handle_;
};

// A connection to the service control manager of this machine (or of another), closed with the object.
class ServiceManager {
public:
    ServiceManager() = default;

    // Connects with the rights asked for (SC_MANAGER_CONNECT is enough to open services; listing needs
    // SC_MANAGER_ENUMERATE_SERVICE, creating SC_MANAGER_CREATE_SERVICE). `machine` empty: this machine. An
    // empty object when the manager refuses.
    static ServiceManager Connect(DWORD access = SC_MANAGER_CONNECT, const std::wstring& machine = {});

    explicit operator bool() const { return static_cast<bool>(handle_); }
    SC_HANDLE Handle() const { return handle_.Get(); }

    // The service by its key name with the rights asked for; an empty object when it is missing or refused.
    Service Open(const std::wstring& name, DWORD access) const;
    // A new service (for a kernel driver: SERVICE_KERNEL_DRIVER and the driver file's absolute path); an
    // empty object when it cannot be created, for example because the name is taken.
    Service Create(const std::wstring& name, const ServiceConfig& config, DWORD access = SERVICE_ALL_ACCESS) const;

    // The services of `serviceType` (SERVICE_WIN32, SERVICE_DRIVER...) in `serviceState` (SERVICE_ACTIVE,
    // SERVICE_INACTIVE, SERVICE_STATE_ALL), in the manager's order; what was read before a failure.
    std::vector<ServiceListing> List(DWORD serviceType, DWORD serviceState) const;
    // The key name of a display name, and the other way round; empty when unknown.
    std::wstring KeyNameOf(const std::wstring& displayName) const;
    std::wstring DisplayNameOf(const std::wstring& keyName) const;

private:
    // GetServiceKeyNameW or GetServiceDisplayNameW.
    using NameFunction = BOOL(WINAPI*)(SC_HANDLE, LPCWSTR, LPWSTR, LPDWORD);

    explicit ServiceManager(SC_HANDLE handle) : handle_(handle) {}
    std::wstring NameLookup(NameFunction lookup, const std::wstring& name) const;

    ServiceHandle handle_;
};

} // namespace tarvik
