#include "tools/network/connection_table.h"

#include "common/win/processes.h"
#include "common/win/system_function.h"
#include "common/win/system_routines.h"

// winsock2.h must come before iphlpapi.h.
#include <winsock2.h>

#include <iphlpapi.h>

#include <map>

namespace tarvik::network {
namespace {

// Asks for the size first and again while the table grows between the two calls.
template <typename Call> std::optional<std::vector<unsigned char>> ReadTable(Call call) {
    std::vector<unsigned char> buffer;
    DWORD size = 0;
    DWORD result = call(nullptr, &size);
    for (int attempt = 0; attempt < 5 && result == ERROR_INSUFFICIENT_BUFFER; ++attempt) {
        buffer.assign(size, 0);
        result = call(buffer.data(), &size);
    }
    if (result != NO_ERROR || buffer.empty())
        return std::nullopt;
    return buffer;
}

// The tables with owners came with Windows XP Service Pack 2 (GetExtendedTcpTable); Windows XP before it
// has the same rows from the ...ExTableFromStack calls; anything older has the tables without owners (PID 0).
// All are looked up at run time, so the program loads on each of them.
using ExtendedTableFunction = DWORD WINAPI(PVOID, PDWORD, BOOL, ULONG, int, ULONG);
using FromStackFunction = DWORD WINAPI(PVOID*, BOOL, HANDLE, DWORD, DWORD);

// The rows of the owner tables, the same in both generations ({state, addresses, ports, pid} and {address,
// port, pid}).
struct TableOf {
    DWORD count;
};

template <typename Row> const Row* Rows(const void* table) {
    return reinterpret_cast<const Row*>(static_cast<const unsigned char*>(table) + sizeof(DWORD));
}

TcpTableRow TcpRow(const MIB_TCPROW_OWNER_PID& row) {
    return {row.dwState, row.dwLocalAddr, row.dwLocalPort, row.dwRemoteAddr, row.dwRemotePort, row.dwOwningPid};
}

UdpTableRow UdpRow(const MIB_UDPROW_OWNER_PID& row) {
    return {row.dwLocalAddr, row.dwLocalPort, row.dwOwningPid};
}

template <typename Row, typename Out, typename Convert>
std::optional<std::vector<Out>> ExtendedTable(const char* name, int tableClass, Convert convert) {
    auto* function = SystemFunction<ExtendedTableFunction>(L"iphlpapi.dll", name);
    if (function == nullptr)
        return std::nullopt;
    const auto buffer =
        ReadTable([&](void* table, DWORD* size) { return function(table, size, TRUE, AF_INET, tableClass, 0); });
    if (!buffer)
        return std::nullopt;
    const DWORD count = reinterpret_cast<const TableOf*>(buffer->data())->count;
    if ((buffer->size() - sizeof(DWORD)) / sizeof(Row) < count)
        return std::nullopt;
    std::vector<Out> rows;
    for (DWORD i = 0; i < count; ++i)
        rows.push_back(convert(Rows<Row>(buffer->data())[i]));
    return rows;
}

template <typename Row, typename Out, typename Convert>
std::optional<std::vector<Out>> FromStackTable(const char* name, Convert convert) {
    auto* function = SystemFunction<FromStackFunction>(L"iphlpapi.dll", name);
    if (function == nullptr)
        return std::nullopt;
    void* table = nullptr;
    const HANDLE heap = GetProcessHeap();
    if (function(&table, TRUE, heap, 0, AF_INET) != NO_ERROR || table == nullptr)
        return std::nullopt;
    std::vector<Out> rows;
    const DWORD count = static_cast<const TableOf*>(table)->count;
    for (DWORD i = 0; i < count; ++i)
        rows.push_back(convert(Rows<Row>(table)[i]));
    HeapFree(heap, 0, table);
    return rows;
}

std::optional<std::vector<TcpTableRow>> OwnerlessTcpTable() {
    const auto buffer =
        ReadTable([](void* table, DWORD* size) { return GetTcpTable(static_cast<MIB_TCPTABLE*>(table), size, TRUE); });
    if (!buffer)
        return std::nullopt;
    const auto* table = reinterpret_cast<const MIB_TCPTABLE*>(buffer->data());
    std::vector<TcpTableRow> rows;
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_TCPROW& row = table->table[i];
        rows.push_back({row.dwState, row.dwLocalAddr, row.dwLocalPort, row.dwRemoteAddr, row.dwRemotePort, 0});
    }
    return rows;
}

std::optional<std::vector<UdpTableRow>> OwnerlessUdpTable() {
    const auto buffer =
        ReadTable([](void* table, DWORD* size) { return GetUdpTable(static_cast<MIB_UDPTABLE*>(table), size, TRUE); });
    if (!buffer)
        return std::nullopt;
    const auto* table = reinterpret_cast<const MIB_UDPTABLE*>(buffer->data());
    std::vector<UdpTableRow> rows;
    for (DWORD i = 0; i < table->dwNumEntries; ++i)
        rows.push_back({table->table[i].dwLocalAddr, table->table[i].dwLocalPort, 0});
    return rows;
}

std::optional<std::vector<TcpTableRow>> FromStackTcpTable() {
    if (auto rows = FromStackTable<MIB_TCPROW_OWNER_PID, TcpTableRow>("AllocateAndGetTcpExTableFromStack", TcpRow))
        return rows;
    return OwnerlessTcpTable();
}

std::optional<std::vector<UdpTableRow>> FromStackUdpTable() {
    if (auto rows = FromStackTable<MIB_UDPROW_OWNER_PID, UdpTableRow>("AllocateAndGetUdpExTableFromStack", UdpRow))
        return rows;
    return OwnerlessUdpTable();
}

std::optional<std::vector<TcpTableRow>> SystemTcpTable() {
    if (auto rows =
            ExtendedTable<MIB_TCPROW_OWNER_PID, TcpTableRow>("GetExtendedTcpTable", TCP_TABLE_OWNER_PID_ALL, TcpRow))
        return rows;
    return FromStackTcpTable();
}

std::optional<std::vector<UdpTableRow>> SystemUdpTable() {
    if (auto rows =
            ExtendedTable<MIB_UDPROW_OWNER_PID, UdpTableRow>("GetExtendedUdpTable", UDP_TABLE_OWNER_PID, UdpRow))
        return rows;
    return FromStackUdpTable();
}

} // namespace

ConnectionSource ConnectionSource::System() {
    return {SystemTcpTable, SystemUdpTable};
}

ConnectionSource ConnectionSource::WithoutExtendedTables() {
    return {FromStackTcpTable, FromStackUdpTable};
}

ConnectionResult GetConnections(const ConnectionSource& source, std::vector<TConnData>& connections) {
    connections.clear();
    EnableDebugPrivilege();
    const auto tcp = source.readTcp();
    if (!tcp)
        return ConnectionResult::TcpFailed;
    const auto udp = source.readUdp();
    if (!udp)
        return ConnectionResult::UdpFailed;

    std::map<std::uint32_t, std::wstring> names;
    for (const ProcessEntry& process : SnapshotProcesses())
        names.emplace(process.pid, process.name);
    std::map<std::uint32_t, ProcessIdentity> identities;
    const ProcessLookup lookup = [&](std::uint32_t pid) -> const ProcessIdentity& {
        auto found = identities.find(pid);
        if (found == identities.end()) {
            const auto name = names.find(pid);
            found = identities
                        .emplace(pid, ProcessIdentity{name != names.end() ? name->second : std::wstring(),
                                                      GetProcessPath(pid)})
                        .first;
        }
        return found->second;
    };
    connections = BuildConnections(*tcp, *udp, lookup);
    return ConnectionResult::Ok;
}

} // namespace tarvik::network
