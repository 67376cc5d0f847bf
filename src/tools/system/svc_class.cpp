#include "tools/system/svc_class.h"

#include "common/win/registry.h"
#include "tools/system/record_text.h"

#include <winsvc.h>

#include <algorithm>

namespace tarvik::system {
namespace {

// The first enumeration asks for this much (room for 4097 fixed entries); the rest follow from the
// resume point, so a machine with more services still lists them all.
constexpr DWORD kEnumBufferBytes = 147492;
constexpr DWORD kKeyNameChars = 255;
constexpr wchar_t kServicesKey[] = L"SYSTEM\\ControlSet001\\Services\\";

class ScHandle {
public:
    explicit ScHandle(SC_HANDLE handle = nullptr) : handle_(handle) {}
    ~ScHandle() {
        if (handle_ != nullptr)
            CloseServiceHandle(handle_);
    }
    ScHandle(const ScHandle&) = delete;
    ScHandle& operator=(const ScHandle&) = delete;
    SC_HANDLE Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    SC_HANDLE handle_;
};

const wchar_t* MachineOf(const std::wstring& machine) {
    return machine.empty() ? nullptr : machine.c_str();
}

ScHandle OpenManager(const std::wstring& machine, DWORD access) {
    return ScHandle(OpenSCManagerW(MachineOf(machine), nullptr, access));
}

// The configuration of an open service, or nothing when it cannot be read.
std::unique_ptr<BYTE[]> ConfigOf(SC_HANDLE service) {
    DWORD needed = 0;
    QueryServiceConfigW(service, nullptr, 0, &needed);
    if (needed == 0)
        return nullptr;
    auto buffer = std::make_unique<BYTE[]>(needed);
    if (!QueryServiceConfigW(service, reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.get()), needed, &needed))
        return nullptr;
    return buffer;
}

std::unique_ptr<BYTE[]> QueryConfig(const std::wstring& name) {
    const ScHandle manager = OpenManager(L"", SC_MANAGER_CONNECT);
    if (!manager)
        return nullptr;
    const ScHandle service(OpenServiceW(manager.Get(), name.c_str(), SERVICE_QUERY_CONFIG));
    return service ? ConfigOf(service.Get()) : nullptr;
}

const QUERY_SERVICE_CONFIGW* AsConfig(const std::unique_ptr<BYTE[]>& buffer) {
    return reinterpret_cast<const QUERY_SERVICE_CONFIGW*>(buffer.get());
}

std::wstring StartTypeText(const std::unique_ptr<BYTE[]>& config) {
    return config ? StartTypeName(AsConfig(config)->dwStartType) : std::wstring(kUnknown);
}

std::wstring CommandText(const std::unique_ptr<BYTE[]>& config) {
    if (!config)
        return std::wstring(kUnknown);
    const wchar_t* path = AsConfig(config)->lpBinaryPathName;
    return path != nullptr ? path : L"";
}

std::optional<ServiceProgress> QueryProgress(SC_HANDLE service) {
    SERVICE_STATUS status{};
    if (!QueryServiceStatus(service, &status))
        return std::nullopt;
    return ServiceProgress{status.dwCurrentState, status.dwCheckPoint, status.dwWaitHint};
}

// The slice of a wait between two looks at the stop request.
constexpr std::uint32_t kStopPollMs = 50;

// Starts or stops a service and waits (bounded, or until `stopRequested`) for the target state.
bool ControlAndWait(const std::wstring& machine, const std::wstring& name, bool start,
                    const std::function<bool()>& stopRequested) {
    const ScHandle manager = OpenManager(machine, SC_MANAGER_CONNECT);
    if (!manager)
        return false;
    const DWORD access = (start ? SERVICE_START : SERVICE_STOP) | SERVICE_QUERY_STATUS;
    const ScHandle service(OpenServiceW(manager.Get(), name.c_str(), access));
    if (!service)
        return false;
    SERVICE_STATUS status{};
    if (start ? !StartServiceW(service.Get(), 0, nullptr)
              : !ControlService(service.Get(), SERVICE_CONTROL_STOP, &status))
        return false;
    const auto first = QueryProgress(service.Get());
    if (!first)
        return false;
    const auto stopped = [&] { return stopRequested && stopRequested(); };
    return WaitForServiceState(
        start ? kStateCodeRunning : kStateCodeStopped, *first,
        [&]() -> std::optional<ServiceProgress> { return stopped() ? std::nullopt : QueryProgress(service.Get()); },
        [&](std::uint32_t milliseconds) {
            for (std::uint32_t waited = 0; waited < milliseconds && !stopped(); waited += kStopPollMs)
                Sleep(std::min(kStopPollMs, milliseconds - waited));
        });
}

} // namespace

TSvcClass::TSvcClass() {
    GetServicesInfo();
}

int TSvcClass::GetServicesInfo() {
    svclst = CollectServices();
    return static_cast<int>(svclst.size());
}

std::vector<std::unique_ptr<TSvcData>> CollectServices() {
    std::vector<std::unique_ptr<TSvcData>> records;
    std::vector<std::wstring> names;
    if (!TSvcClass::ServiceGetList(L"", SERVICE_WIN32, SERVICE_STATE_ALL, names))
        return records;
    // One manager connection and one service handle per service serve the whole row.
    const ScHandle manager = OpenManager(L"", SC_MANAGER_CONNECT);
    for (const auto& displayName : names) {
        auto data = std::make_unique<TSvcData>();
        std::wstring keyName;
        DWORD state = kStateCodeStopped; // as the status query answers without a manager
        std::unique_ptr<BYTE[]> config;
        if (manager) {
            wchar_t name[kKeyNameChars + 1] = {};
            DWORD length = kKeyNameChars;
            if (GetServiceKeyNameW(manager.Get(), displayName.c_str(), name, &length))
                keyName = name;
            const ScHandle service(
                OpenServiceW(manager.Get(), keyName.c_str(), SERVICE_QUERY_STATUS | SERVICE_QUERY_CONFIG));
            const auto progress = service ? QueryProgress(service.Get()) : std::nullopt;
            state = progress ? progress->state : 0;
            if (service)
                config = ConfigOf(service.Get());
        }
        data->DispName = FieldText(displayName, kSvcTextBytes);
        data->svcname = FieldText(keyName, kSvcTextBytes);
        data->State = FieldText(state == kStateCodeStopped ? kStateStopped : kStateRunning, kSvcShortBytes);
        data->start = FieldText(StartTypeText(config), kSvcShortBytes);
        data->path = FieldText(CommandText(config), kSvcTextBytes);
        data->Desc = FieldText(TSvcClass::GetServiceDesc(keyName), kSvcTextBytes);
        records.push_back(std::move(data));
    }
    return records;
}

bool TSvcClass::ServiceGetList(const std::wstring& sMachine, DWORD dwServiceType, DWORD dwServiceState,
                               std::vector<std::wstring>& slServicesList) {
    // Listing needs only the right to enumerate, so users without administrator rights see the list too.
    const ScHandle manager = OpenManager(sMachine, SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE);
    if (!manager)
        return false;
    std::vector<BYTE> buffer(kEnumBufferBytes);
    DWORD resume = 0;
    for (;;) {
        DWORD needed = 0, returned = 0;
        const BOOL ok = EnumServicesStatusW(manager.Get(), dwServiceType, dwServiceState,
                                            reinterpret_cast<ENUM_SERVICE_STATUSW*>(buffer.data()),
                                            static_cast<DWORD>(buffer.size()), &needed, &returned, &resume);
        const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
        if (!ok && error != ERROR_MORE_DATA)
            break;
        const auto* entries = reinterpret_cast<const ENUM_SERVICE_STATUSW*>(buffer.data());
        for (DWORD i = 0; i < returned; ++i)
            slServicesList.emplace_back(entries[i].lpDisplayName != nullptr ? entries[i].lpDisplayName : L"");
        if (ok)
            break;
        // Nothing fitted: one entry is larger than the buffer, so make room for it.
        if (returned == 0) {
            if (needed <= buffer.size())
                break;
            buffer.resize(needed);
        }
    }
    return true;
}

std::wstring TSvcClass::ServiceGetKeyName(const std::wstring& sMachine, const std::wstring& sServiceDispName) {
    const ScHandle manager = OpenManager(sMachine, SC_MANAGER_CONNECT);
    if (!manager)
        return {};
    wchar_t name[kKeyNameChars + 1] = {};
    DWORD length = kKeyNameChars;
    if (!GetServiceKeyNameW(manager.Get(), sServiceDispName.c_str(), name, &length))
        return {};
    return name;
}

std::wstring TSvcClass::ServiceGetDisplayName(const std::wstring& sMachine, const std::wstring& sServiceKeyName) {
    const ScHandle manager = OpenManager(sMachine, SC_MANAGER_CONNECT);
    if (!manager)
        return {};
    wchar_t name[kKeyNameChars + 1] = {};
    DWORD length = kKeyNameChars;
    if (!GetServiceDisplayNameW(manager.Get(), sServiceKeyName.c_str(), name, &length))
        return {};
    return name;
}

DWORD TSvcClass::ServiceGetStatus(const std::wstring& sMachine, const std::wstring& sService) {
    const ScHandle manager = OpenManager(sMachine, SC_MANAGER_CONNECT);
    if (!manager)
        return kStateCodeStopped;
    const ScHandle service(OpenServiceW(manager.Get(), sService.c_str(), SERVICE_QUERY_STATUS));
    if (!service)
        return 0;
    const auto progress = QueryProgress(service.Get());
    return progress ? progress->state : 0;
}

bool TSvcClass::ServiceRunning(const std::wstring& sMachine, const std::wstring& sService) {
    return ServiceGetStatus(sMachine, sService) == kStateCodeRunning;
}

bool TSvcClass::ServiceStopped(const std::wstring& sMachine, const std::wstring& sService) {
    return ServiceGetStatus(sMachine, sService) == kStateCodeStopped;
}

bool TSvcClass::ServiceStart(const std::wstring& sMachine, const std::wstring& sService,
                             const std::function<bool()>& stopRequested) {
    return ControlAndWait(sMachine, sService, true, stopRequested);
}

bool TSvcClass::ServiceStop(const std::wstring& sMachine, const std::wstring& sService,
                            const std::function<bool()>& stopRequested) {
    return ControlAndWait(sMachine, sService, false, stopRequested);
}

bool TSvcClass::SetService(const std::wstring& ServiceName, DWORD dwStartType) {
    const ScHandle manager = OpenManager(L"", SC_MANAGER_ALL_ACCESS);
    if (!manager)
        return false;
    // The lock keeps the configuration from changing under us; systems that no longer lock go on without it.
    SC_LOCK lock = LockServiceDatabase(manager.Get());
    bool changed = false;
    {
        const ScHandle service(OpenServiceW(manager.Get(), ServiceName.c_str(), SERVICE_CHANGE_CONFIG));
        if (service)
            changed = ChangeServiceConfigW(service.Get(), SERVICE_NO_CHANGE, dwStartType, SERVICE_NO_CHANGE, nullptr,
                                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != FALSE;
    }
    if (lock != nullptr)
        UnlockServiceDatabase(lock);
    return changed;
}

std::wstring TSvcClass::GetStartType(const std::wstring& Name) {
    return StartTypeText(QueryConfig(Name));
}

std::wstring TSvcClass::GetFilePath(const std::wstring& Name) {
    return CommandText(QueryConfig(Name));
}

std::wstring TSvcClass::GetServiceDesc(const std::wstring& ServiceName) {
    const RegKey key = RegKey::Open(HKEY_LOCAL_MACHINE, kServicesKey + ServiceName, KEY_READ);
    return key ? key.ReadString(L"Description").value_or(L"") : L"";
}

} // namespace tarvik::system
