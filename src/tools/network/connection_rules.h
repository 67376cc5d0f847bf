// Rules of the connection list: table rows to endpoints (TCP first, then UDP), the TCP state texts and the
// location text of a remote address.
#pragma once

#include "tools/network/qqwry_data.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarvik::network {

// Rows of the system's IPv4 tables as they come: addresses in network byte order, ports in network byte
// order in their low 16 bits.
struct TcpTableRow {
    std::uint32_t state = 0;
    std::uint32_t localAddr = 0;
    std::uint32_t localPort = 0;
    std::uint32_t remoteAddr = 0;
    std::uint32_t remotePort = 0;
    std::uint32_t pid = 0;
};

struct UdpTableRow {
    std::uint32_t localAddr = 0;
    std::uint32_t localPort = 0;
    std::uint32_t pid = 0;
};

// One endpoint as the list shows it.
struct TConnData {
    std::uint32_t PID = 0;
    std::wstring Name;
    std::wstring path;
    std::wstring protol;
    std::wstring localip;
    std::uint32_t localport = 0;
    std::wstring rmtip;
    std::uint32_t rmtport = 0;
    std::wstring state;
};

// Name and executable path of a process, answered once per PID and refresh by the caller.
struct ProcessIdentity {
    std::wstring name;
    std::wstring path;
};
using ProcessLookup = std::function<const ProcessIdentity&(std::uint32_t pid)>;

inline constexpr wchar_t kUdpRemoteAddress[] = L"*.*.*.*";

// "监听", "已建立" ... by the TCP table's state number; "未知状态13" for numbers outside 1 to 12. Cut to
// the 10 bytes the state field holds in code page 936 (where every non-ASCII character takes two).
std::wstring TcpStateText(std::uint32_t state);

// Dotted text of an address in network byte order, and a port from network byte order.
std::wstring NetworkAddressText(std::uint32_t networkOrderAddress);
std::uint32_t NetworkPort(std::uint32_t networkOrderPort);

std::vector<TConnData> BuildConnections(const std::vector<TcpTableRow>& tcp, const std::vector<UdpTableRow>& udp,
                                        const ProcessLookup& lookup);

inline constexpr wchar_t kSameNetworkLocation[] = L"对方与您在同一局域网内";
inline constexpr wchar_t kNoDatabaseLocation[] = L"请下载qqwry.dat文件才能获取物理地址";

// The location of a remote address: the same-network text for no address, "*.*.*.*" and "0.0.0.0"; without
// a database the download hint; otherwise country and area of its record, joined without a separator.
// A damaged database raises TarvikError.
std::wstring LocationText(const std::wstring& remoteAddress, QQWryData* database);

} // namespace tarvik::network
