// The network connections window fed with table rows through its seam (Wine's own tables say PID 0 for
// every socket), with a generated database.
#include "common/file_io.h"
#include "network_test_support.h"
#include "qqwry_fixture.h"
#include "shell_recorder.h"
#include "tool_host.h"
#include "tools/network/TfrmLocalConn.h"

#include <gtest/gtest.h>

#include <winsock2.h>

#include <iphlpapi.h>

#include <algorithm>
#include <utility>

#include <memory>
#include <stdexcept>

using namespace tarvik;
using namespace tarvik::network;
using test::Sleeper;

namespace {

// Network byte order, as the system's tables hold addresses and ports.
std::uint32_t NetAddr(unsigned a, unsigned b, unsigned c, unsigned d) {
    return a | (b << 8) | (c << 16) | (d << 24);
}
std::uint32_t NetPort(unsigned port) {
    return ((port & 0xFF) << 8) | (port >> 8);
}

// A table that, like the system's, only holds the sockets of processes that still run.
struct FakeTables {
    std::vector<TcpTableRow> tcp;
    std::vector<UdpTableRow> udp;
    bool tcpFails = false;
    bool udpFails = false;

    static bool Alive(std::uint32_t pid) {
        if (pid == 0 || pid == GetCurrentProcessId())
            return true;
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
        if (process == nullptr)
            return false;
        const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
        CloseHandle(process);
        return running;
    }
    ConnectionSource Source() {
        return {[this]() -> std::optional<std::vector<TcpTableRow>> {
                    if (tcpFails)
                        return std::nullopt;
                    std::vector<TcpTableRow> rows;
                    for (const auto& row : tcp)
                        if (Alive(row.pid))
                            rows.push_back(row);
                    return rows;
                },
                [this]() -> std::optional<std::vector<UdpTableRow>> {
                    if (udpFails)
                        return std::nullopt;
                    std::vector<UdpTableRow> rows;
                    for (const auto& row : udp)
                        if (Alive(row.pid))
                            rows.push_back(row);
                    return rows;
                }};
    }
};

constexpr std::uint32_t kListening = 2;
constexpr std::uint32_t kEstablished = 5;

class ConnectionWindow : public testing::Test {
protected:
    ConnectionWindow() {
        const Bytes bytes = BuildQQWry(test::SampleRanges());
        WriteFileBytes(std::filesystem::path(dir / L"qqwry.dat"), bytes);
    }
    TfrmLocalConn::Environment Environment(const std::wstring& database) {
        return {tables.Source(), std::filesystem::path(database)};
    }
    // The column of the list view that shows the caller's column (shifted where groups are a column).
    static int Col(TfrmLocalConn& window, int column) { return window.groups().Column(column); }
    static int RowOfPort(TfrmLocalConn& window, unsigned port, const wchar_t* protocol) {
        for (int row = 0; row < window.lv1().Count(); ++row)
            if (window.lv1().Text(row, Col(window, TfrmLocalConn::kColLocalPort)) == std::to_wstring(port) &&
                window.lv1().Text(row, Col(window, TfrmLocalConn::kColProtocol)) == protocol)
                return row;
        return -1;
    }

    test::TempDir dir;
    FakeTables tables;
    test::ShellRecorder shell;
};

TEST_F(ConnectionWindow, GroupsEndpointsByProcessWithStatesAndLocations) {
    Sleeper sleeper(dir / L"tarvik_sleeper.exe");
    const DWORD self = GetCurrentProcessId();
    tables.tcp = {
        {kListening, 0, NetPort(8080), 0, 0, sleeper.Pid()},
        {kEstablished, NetAddr(127, 0, 0, 1), NetPort(50001), NetAddr(1, 0, 1, 9), NetPort(443), sleeper.Pid()},
        {13, NetAddr(127, 0, 0, 1), NetPort(50002), NetAddr(0, 1, 2, 3), NetPort(80), self},
        {11, NetAddr(127, 0, 0, 1), NetPort(50003), NetAddr(2, 0, 0, 1), NetPort(80), 0},
    };
    tables.udp = {{NetAddr(127, 0, 0, 1), NetPort(53), self}};
    test::ToolHost<TfrmLocalConn> host(Environment(dir / L"qqwry.dat"));
    host.Show();
    TfrmLocalConn& window = host.tool();
    ui::ListView& list = window.lv1();
    ASSERT_NE(window.QQWry(), nullptr);
    ASSERT_EQ(list.Count(), 5);
    EXPECT_TRUE(host.messages.empty());

    const int listening = RowOfPort(window, 8080, L"TCP");
    const int established = RowOfPort(window, 50001, L"TCP");
    const int unknown = RowOfPort(window, 50002, L"TCP");
    const int idle = RowOfPort(window, 50003, L"TCP");
    const int udp = RowOfPort(window, 53, L"UDP");
    ASSERT_TRUE(listening >= 0 && established >= 0 && unknown >= 0 && idle >= 0 && udp >= 0);

    // Two endpoints of one process: one group, headed by the process name, its icon the group's number.
    EXPECT_EQ(window.groups().GroupOf(listening), window.groups().GroupOf(established));
    EXPECT_EQ(window.groups().Header(window.groups().GroupOf(listening)), L"tarvik_sleeper.exe");
    EXPECT_NE(window.groups().GroupOf(unknown), window.groups().GroupOf(listening));
    EXPECT_EQ(window.groups().GroupOf(unknown), window.groups().GroupOf(udp));
    EXPECT_EQ(window.groups().Header(window.groups().GroupOf(idle)), L"系统空闲进程");
    EXPECT_EQ(ImageList_GetImageCount(window.il1()), 3);
    // Each group's footer is its PID and its title image its own icon (shown where the control can).
    const std::pair<int, DWORD> rowPids[] = {{listening, sleeper.Pid()}, {unknown, self}, {idle, 0}};
    for (const auto& [row, pid] : rowPids) {
        const int group = window.groups().GroupOf(row);
        EXPECT_EQ(window.groups().Look(group).footer, std::to_wstring(pid));
        EXPECT_EQ(window.groups().Look(group).titleImage, group);
    }
    if (!window.groups().UsesGroupView()) { // the group is shown as a column of its own
        EXPECT_EQ(list.Text(listening, 0), L"tarvik_sleeper.exe");
        EXPECT_EQ(list.ColumnCaption(0), L"所属进程");
    }

    EXPECT_EQ(list.Text(listening, Col(window, TfrmLocalConn::kColState)), L"监听");
    EXPECT_EQ(list.Text(listening, Col(window, TfrmLocalConn::kColRemoteAddress)), L"0.0.0.0");
    EXPECT_EQ(window.Location(listening), L"对方与您在同一局域网内");
    EXPECT_EQ(list.Text(established, Col(window, TfrmLocalConn::kColRemotePort)), L"443");
    EXPECT_EQ(window.Location(established), L"中国上海");
    EXPECT_EQ(list.Text(unknown, Col(window, TfrmLocalConn::kColState)), L"未知状态13");
    EXPECT_EQ(window.Location(unknown), L"保留地址无");
    EXPECT_EQ(window.Location(idle), L"中国北京");
    EXPECT_EQ(list.Text(udp, Col(window, TfrmLocalConn::kColRemoteAddress)), L"*.*.*.*");
    EXPECT_EQ(list.Text(udp, Col(window, TfrmLocalConn::kColRemotePort)), L"0");
    EXPECT_EQ(list.Text(udp, Col(window, TfrmLocalConn::kColState)), L"");
    EXPECT_EQ(list.Text(udp, Col(window, TfrmLocalConn::kColPid)), std::to_wstring(self));
    EXPECT_EQ(window.Location(udp), L"对方与您在同一局域网内");
    EXPECT_EQ(test::Lower(window.Path(established)), test::Lower(sleeper.Path()));

    window.lv1Click(established);
    EXPECT_EQ(window.Hint(), L"中国上海");
    list.Select(established);
    SendMessageW(window.Hwnd(), WM_COMMAND, MAKEWPARAM(TfrmLocalConn::NLocate, 0), 0);
    ASSERT_EQ(shell.requests.size(), 1u);
    EXPECT_EQ(shell.Lines()[0], L"explorer.exe /n,/select,\"" + window.Path(established) + L"\"");
    test::SaveWindowPicture(GetParent(GetParent(window.Hwnd())), "connection_window");
}

TEST_F(ConnectionWindow, EndingAProcessRemovesItsGroupAndKeepsTheOtherIcons) {
    Sleeper first(dir / L"tarvik_sleeper.exe");
    Sleeper second(dir / L"tarvik_sleeper2.exe");
    tables.tcp = {{kListening, 0, NetPort(1001), 0, 0, first.Pid()},
                  {kListening, 0, NetPort(1002), 0, 0, second.Pid()}};
    test::ToolHost<TfrmLocalConn> host(Environment(dir / L"qqwry.dat"));
    host.Show();
    TfrmLocalConn& window = host.tool();
    ASSERT_EQ(window.lv1().Count(), 2);
    window.lv1().Select(RowOfPort(window, 1001, L"TCP"));
    SendMessageW(window.Hwnd(), WM_COMMAND, MAKEWPARAM(TfrmLocalConn::NEnd, 0), 0);
    EXPECT_TRUE(first.Ended());
    ASSERT_EQ(window.lv1().Count(), 1);
    const int row = RowOfPort(window, 1002, L"TCP");
    ASSERT_EQ(row, 0);
    EXPECT_EQ(window.groups().GroupOf(row), 0);
    EXPECT_EQ(window.groups().Header(0), L"tarvik_sleeper2.exe");
    EXPECT_EQ(window.groups().Look(0).footer, std::to_wstring(second.Pid()));
    EXPECT_EQ(window.groups().Look(0).titleImage, 0);
    EXPECT_THROW(window.groups().Look(1), std::out_of_range) << "the ended process's group is gone";
    EXPECT_EQ(ImageList_GetImageCount(window.il1()), 1);
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    ListView_GetItem(window.lv1().Hwnd(), &item);
    EXPECT_EQ(item.iImage, 0);
    EXPECT_TRUE(second.Running());
}

TEST_F(ConnectionWindow, WithoutADatabaseRemoteAddressesAskForIt) {
    tables.tcp = {{kEstablished, NetAddr(127, 0, 0, 1), NetPort(5000), NetAddr(1, 0, 1, 9), NetPort(80), 0}};
    test::ToolHost<TfrmLocalConn> host(Environment(dir / L"missing.dat"));
    host.Show();
    EXPECT_EQ(host.tool().QQWry(), nullptr);
    ASSERT_EQ(host.tool().lv1().Count(), 1);
    EXPECT_EQ(host.tool().Location(0), L"请下载qqwry.dat文件才能获取物理地址");
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(ConnectionWindow, AnUnusableDatabaseIsReportedAndTheWindowWorksWithoutIt) {
    test::TempDir::WriteFile(dir / L"empty.dat", "");
    tables.tcp = {{kEstablished, NetAddr(127, 0, 0, 1), NetPort(5000), NetAddr(1, 0, 1, 9), NetPort(80), 0}};
    test::ToolHost<TfrmLocalConn> host(Environment(dir / L"empty.dat"));
    ASSERT_EQ(host.messages.size(), 1u); // shown while the window was created
    EXPECT_EQ(host.messages[0].text, L"文件 " + (dir / L"empty.dat") + L" 大小为空！");
    host.Show();
    ASSERT_EQ(host.tool().lv1().Count(), 1);
    EXPECT_EQ(host.tool().Location(0), L"请下载qqwry.dat文件才能获取物理地址");
}

TEST_F(ConnectionWindow, ADamagedDatabaseStopsTheListWithItsMessage) {
    Bytes bytes = BuildQQWry(test::SampleRanges());
    const std::size_t index = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16);
    bytes[index + 7 + 6] = 0x7F; // record 2's data lies outside the file
    WriteFileBytes(std::filesystem::path(dir / L"bad.dat"), bytes);
    tables.tcp = {{kEstablished, NetAddr(127, 0, 0, 1), NetPort(5001), NetAddr(0, 0, 0, 9), NetPort(80), 0},
                  {kEstablished, NetAddr(127, 0, 0, 1), NetPort(5002), NetAddr(1, 0, 0, 9), NetPort(80), 0},
                  {kEstablished, NetAddr(127, 0, 0, 1), NetPort(5003), NetAddr(0, 0, 0, 7), NetPort(80), 0}};
    test::ToolHost<TfrmLocalConn> host(Environment(dir / L"bad.dat"));
    host.Show();
    EXPECT_EQ(host.tool().lv1().Count(), 1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find(L"已损坏"), std::wstring::npos);
}

TEST_F(ConnectionWindow, TablesThatCannotBeReadLeaveTheListEmpty) {
    tables.tcp = {{kListening, 0, NetPort(1001), 0, 0, 0}};
    tables.udp = {{0, NetPort(53), 0}};
    for (const bool tcpFails : {true, false}) {
        tables.tcpFails = tcpFails;
        tables.udpFails = !tcpFails;
        test::ToolHost<TfrmLocalConn> host(Environment(dir / L"qqwry.dat"));
        host.Show();
        EXPECT_EQ(host.tool().lv1().Count(), 0);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, tcpFails ? L"无法获取TCP连接表" : L"无法获取UDP连接表");
        EXPECT_EQ(host.messages[0].caption, L"调用失败");
        EXPECT_NE(host.messages[0].flags & MB_ICONWARNING, 0u);
    }
}

// Both ways of reading the tables (Windows XP SP2 and later, Windows XP before it) see a socket listening on
// the loopback address.
TEST(ConnectionTable, TheSystemTablesReadUnderWineEitherWay) {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_NE(listener, INVALID_SOCKET);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    int length = sizeof(address);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

    for (const auto& [name, source] : {std::pair{"extended", ConnectionSource::System()},
                                       std::pair{"without extended", ConnectionSource::WithoutExtendedTables()}}) {
        SCOPED_TRACE(name);
        const auto tcp = source.readTcp();
        ASSERT_TRUE(tcp.has_value());
        EXPECT_TRUE(std::any_of(tcp->begin(), tcp->end(), [&](const TcpTableRow& row) {
            return row.state == MIB_TCP_STATE_LISTEN && row.localAddr == address.sin_addr.s_addr &&
                   static_cast<std::uint16_t>(row.localPort) == address.sin_port;
        }));
        EXPECT_TRUE(source.readUdp().has_value());
        std::vector<TConnData> connections;
        EXPECT_EQ(GetConnections(source, connections), ConnectionResult::Ok);
        EXPECT_FALSE(connections.empty());
    }
    closesocket(listener);
    WSACleanup();
}

} // namespace
