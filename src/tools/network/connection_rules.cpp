#include "tools/network/connection_rules.h"

#include "common/ansi.h"

#include <array>

namespace tarvik::network {
namespace {

constexpr std::array<const wchar_t*, 12> kTcpStates = {
    L"关闭",      L"监听",     L"同步发送", L"同步接收", L"已建立",   L"等待完成1",
    L"等待完成2", L"等待关闭", L"正在关闭", L"最后确认", L"等待时间", L"删除",
};
constexpr std::size_t kStateFieldBytes = 10;
constexpr wchar_t kProtocolTcp[] = L"TCP";
constexpr wchar_t kProtocolUdp[] = L"UDP";
constexpr wchar_t kAnyAddress[] = L"0.0.0.0";

std::wstring CutToAnsiBytes(const std::wstring& text, std::size_t bytes) {
    std::size_t used = 0;
    std::size_t keep = 0;
    for (wchar_t c : text) {
        const std::size_t width = c < 0x80 ? 1 : 2;
        if (used + width > bytes)
            break;
        used += width;
        ++keep;
    }
    return text.substr(0, keep);
}

} // namespace

std::wstring TcpStateText(std::uint32_t state) {
    if (state >= 1 && state <= kTcpStates.size())
        return kTcpStates[state - 1];
    return CutToAnsiBytes(L"未知状态" + std::to_wstring(state), kStateFieldBytes);
}

std::wstring NetworkAddressText(std::uint32_t a) {
    return std::to_wstring(a & 0xFF) + L"." + std::to_wstring((a >> 8) & 0xFF) + L"." +
           std::to_wstring((a >> 16) & 0xFF) + L"." + std::to_wstring((a >> 24) & 0xFF);
}

std::uint32_t NetworkPort(std::uint32_t port) {
    return ((port & 0xFF) << 8) | ((port >> 8) & 0xFF);
}

std::vector<TConnData> BuildConnections(const std::vector<TcpTableRow>& tcp, const std::vector<UdpTableRow>& udp,
                                        const ProcessLookup& lookup) {
    std::vector<TConnData> connections;
    connections.reserve(tcp.size() + udp.size());
    for (const TcpTableRow& row : tcp) {
        const ProcessIdentity& process = lookup(row.pid);
        connections.push_back({row.pid, process.name, process.path, kProtocolTcp, NetworkAddressText(row.localAddr),
                               NetworkPort(row.localPort), NetworkAddressText(row.remoteAddr),
                               NetworkPort(row.remotePort), TcpStateText(row.state)});
    }
    for (const UdpTableRow& row : udp) {
        const ProcessIdentity& process = lookup(row.pid);
        connections.push_back({row.pid, process.name, process.path, kProtocolUdp, NetworkAddressText(row.localAddr),
                               NetworkPort(row.localPort), kUdpRemoteAddress, 0, L""});
    }
    return connections;
}

std::wstring LocationText(const std::wstring& remoteAddress, QQWryData* database) {
    if (remoteAddress.empty() || remoteAddress == kUdpRemoteAddress || remoteAddress == kAnyAddress)
        return kSameNetworkLocation;
    if (database == nullptr)
        return kNoDatabaseLocation;
    std::vector<std::string> items;
    database->GetIPDataByIPRecordID(database->GetIPDataID(WideToAnsi(remoteAddress)), items);
    return AnsiToWide(items[2] + items[3]);
}

} // namespace tarvik::network
