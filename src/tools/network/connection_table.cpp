#include "tools/network/connection_table.h"

#include "common/win/processes.h"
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

std::optional<std::vector<TcpTableRow>> SystemTcpTable() {
    const auto buffer = ReadTable([](void* table, DWORD* size) {
        return GetExtendedTcpTable(table, size, TRUE, AF_INET, TCP_TABLE_OWNER_PID_ALL, 0);
    });
    if (!buffer)
        return std::nullopt;
    const auto* table = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(buffer->data());
    std::vector<TcpTableRow> rows;
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_TCPROW_OWNER_PID& row = table->table[i];
        rows.push_back(
            {row.dwState, row.dwLocalAddr, row.dwLocalPort, row.dwRemoteAddr, row.dwRemotePort, row.dwOwningPid});
    }
    return rows;
}

std::optional<std::vector<UdpTableRow>> SystemUdpTable() {
    const auto buffer = ReadTable([](void* table, DWORD* size) {
        return GetExtendedUdpTable(table, size, TRUE, AF_INET, UDP_TABLE_OWNER_PID, 0);
    });
    if (!buffer)
        return std::nullopt;
    const auto* table = reinterpret_cast<const MIB_UDPTABLE_OWNER_PID*>(buffer->data());
    std::vector<UdpTableRow> rows;
    for (DWORD i = 0; i < table->dwNumEntries; ++i)
        rows.push_back({table->table[i].dwLocalAddr, table->table[i].dwLocalPort, table->table[i].dwOwningPid});
    return rows;
}

} // namespace

ConnectionSource ConnectionSource::System() {
    return {SystemTcpTable, SystemUdpTable};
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
