// Reads the IPv4 TCP and UDP tables with their owning processes and turns them into endpoints. The table
// reading is a seam: the system's tables by default, rows given by tests where the system cannot give them
// (Wine reports PID 0 for every socket).
#pragma once

#include "tools/network/connection_rules.h"

#include <functional>
#include <optional>
#include <vector>

namespace tarvik::network {

struct ConnectionSource {
    // Each returns the table, sorted, or nothing when it cannot be read.
    std::function<std::optional<std::vector<TcpTableRow>>()> readTcp;
    std::function<std::optional<std::vector<UdpTableRow>>()> readUdp;
    // The tables of iphlpapi.dll with their owners, through whichever calls this Windows has.
    static ConnectionSource System();
    // As Windows XP before Service Pack 2 reads them (and, lacking those calls too, without owners).
    static ConnectionSource WithoutExtendedTables();
};

enum class ConnectionResult { Ok, TcpFailed, UdpFailed };

// Every endpoint, TCP first, then UDP; names and paths from one process snapshot for the whole call, each
// process opened once. On a failed table `connections` is left empty.
ConnectionResult GetConnections(const ConnectionSource& source, std::vector<TConnData>& connections);

} // namespace tarvik::network
