#include "tools/system/svc_class.h"

#include "common/win/registry.h"
#include "common/win/services.h"
#include "tools/system/record_text.h"

namespace tarvik::system {
namespace {

constexpr wchar_t kServicesKey[] = L"SYSTEM\\ControlSet001\\Services\\";

std::optional<ServiceConfig> QueryConfig(const std::wstring& name) {
    return ServiceManager::Connect().Open(name, SERVICE_QUERY_CONFIG).QueryConfig();
}

std::wstring StartTypeText(const std::optional<ServiceConfig>& config) {
    return config ? StartTypeName(config->startType) : std::wstring(kUnknown);
}

std::wstring CommandText(const std::optional<ServiceConfig>& config) {
    return config ? config->binaryPath : std::wstring(kUnknown);
}

// Starts or stops a service and waits (bounded, or until `stopRequested`) for the target state.
bool ControlAndWait(const std::wstring& machine, const std::wstring& name, bool start,
                    const StopRequest& stopRequested) {
    const ServiceManager manager = ServiceManager::Connect(SC_MANAGER_CONNECT, machine);
    const DWORD access = (start ? SERVICE_START : SERVICE_STOP) | SERVICE_QUERY_STATUS;
    Service service = manager.Open(name, access);
    return start ? service.Start(stopRequested) : service.Stop(stopRequested);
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
    const ServiceManager manager = ServiceManager::Connect();
    for (const auto& displayName : names) {
        auto data = std::make_unique<TSvcData>();
        std::wstring keyName;
        DWORD state = kStateCodeStopped; // as the status query answers without a manager
        std::optional<ServiceConfig> config;
        if (manager) {
            keyName = manager.KeyNameOf(displayName);
            const Service service = manager.Open(keyName, SERVICE_QUERY_STATUS | SERVICE_QUERY_CONFIG);
            const auto progress = service.QueryStatus();
            state = progress ? progress->state : 0;
            config = service.QueryConfig();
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
    const ServiceManager manager = ServiceManager::Connect(SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE, sMachine);
    if (!manager)
        return false;
    for (const ServiceListing& service : manager.List(dwServiceType, dwServiceState))
        slServicesList.push_back(service.displayName);
    return true;
}

std::wstring TSvcClass::ServiceGetKeyName(const std::wstring& sMachine, const std::wstring& sServiceDispName) {
    return ServiceManager::Connect(SC_MANAGER_CONNECT, sMachine).KeyNameOf(sServiceDispName);
}

std::wstring TSvcClass::ServiceGetDisplayName(const std::wstring& sMachine, const std::wstring& sServiceKeyName) {
    return ServiceManager::Connect(SC_MANAGER_CONNECT, sMachine).DisplayNameOf(sServiceKeyName);
}

DWORD TSvcClass::ServiceGetStatus(const std::wstring& sMachine, const std::wstring& sService) {
    const ServiceManager manager = ServiceManager::Connect(SC_MANAGER_CONNECT, sMachine);
    if (!manager)
        return kStateCodeStopped;
    const auto progress = manager.Open(sService, SERVICE_QUERY_STATUS).QueryStatus();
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
    const ServiceManager manager = ServiceManager::Connect(SC_MANAGER_ALL_ACCESS);
    if (!manager)
        return false;
    // The lock keeps the configuration from changing under us; systems that no longer lock go on without it.
    SC_LOCK lock = LockServiceDatabase(manager.Handle());
    const bool changed = manager.Open(ServiceName, SERVICE_CHANGE_CONFIG).SetStartType(dwStartType);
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
