// Rules of the process and connection lists: order, texts, path normalisation, table rows to endpoints and
// the location of a remote address.
#include "common/error.h"
#include "qqwry_fixture.h"
#include "tools/network/connection_rules.h"
#include "tools/network/process_rules.h"

#include <gtest/gtest.h>

#include <map>

using namespace tarvik;
using namespace tarvik::network;

namespace {

TEST(ProcessRules, SortsByPidKeepingSnapshotOrderOfEqualOnes) {
    std::vector<ProcessEntry> processes = {
        {L"c.exe", 300, 4}, {L"System", 4, 0}, {L"a.exe", 36, 4}, {L"[System Process]", 0, 0}, {L"b.exe", 36, 4}};
    SortByPid(processes);
    std::vector<std::wstring> names;
    for (const auto& process : processes)
        names.push_back(process.name);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"[System Process]", L"System", L"a.exe", L"b.exe", L"c.exe"}));
}

TEST(ProcessRules, MemoryAndCountTexts) {
    const std::map<std::int64_t, std::wstring> cases = {{0, L"0 KB"},       {512, L"512 KB"},
                                                        {1023, L"1023 KB"}, {1024, L"1.00 MB"},
                                                        {1536, L"1.50 MB"}, {2097152, L"2048.00 MB"}};
    for (const auto& [kilobytes, text] : cases)
        EXPECT_EQ(MemoryText(kilobytes), text) << kilobytes;
    EXPECT_EQ(CountText(47), L"共47个进程");
    EXPECT_EQ(CountText(0), L"共0个进程");
}

TEST(ProcessRules, NormalisesKernelStylePaths) {
    const struct {
        const wchar_t* path;
        const wchar_t* shown;
    } cases[] = {
        {L"\\SystemRoot\\System32\\smss.exe", L"C:\\windows\\System32\\smss.exe"},
        {L"\\systemroot\\system32\\smss.exe", L"C:\\windows\\system32\\smss.exe"},
        {L"\\??\\C:\\WINDOWS\\system32\\csrss.exe", L"C:\\WINDOWS\\system32\\csrss.exe"},
        {L"C:\\Program Files\\a.exe", L"C:\\Program Files\\a.exe"},
        {L"\\Sys", L"\\Sys"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeProcessPath(c.path, L"C:\\windows"), c.shown) << c.path;
}

TEST(ConnectionRules, StateTexts) {
    const wchar_t* expected[] = {L"关闭",      L"监听",     L"同步发送", L"同步接收", L"已建立",   L"等待完成1",
                                 L"等待完成2", L"等待关闭", L"正在关闭", L"最后确认", L"等待时间", L"删除"};
    for (std::uint32_t state = 1; state <= 12; ++state)
        EXPECT_EQ(TcpStateText(state), expected[state - 1]) << state;
    EXPECT_EQ(TcpStateText(13), L"未知状态13");
    EXPECT_EQ(TcpStateText(0), L"未知状态0");
    // The state field holds 10 bytes: the third digit does not fit.
    EXPECT_EQ(TcpStateText(100), L"未知状态10");
}

TEST(ConnectionRules, TableRowsBecomeEndpointsTcpFirst) {
    // 127.0.0.1:8080 -> 10.1.2.3:443, as the table stores them (network byte order).
    const std::vector<TcpTableRow> tcp = {{5, 0x0100007F, 0x901F, 0x0302010A, 0xBB01, 42}, {2, 0, 0x5000, 0, 0, 7}};
    const std::vector<UdpTableRow> udp = {{0x0100007F, 0x3500, 42}};
    std::map<std::uint32_t, int> asked;
    std::map<std::uint32_t, ProcessIdentity> known = {{42, {L"a.exe", L"C:\\a.exe"}}, {7, {L"b.exe", L""}}};
    const auto connections = BuildConnections(tcp, udp, [&](std::uint32_t pid) -> const ProcessIdentity& {
        ++asked[pid];
        return known.at(pid);
    });
    ASSERT_EQ(connections.size(), 3u);
    const TConnData& first = connections[0];
    EXPECT_EQ(first.protol, L"TCP");
    EXPECT_EQ(first.localip, L"127.0.0.1");
    EXPECT_EQ(first.localport, 8080u);
    EXPECT_EQ(first.rmtip, L"10.1.2.3");
    EXPECT_EQ(first.rmtport, 443u);
    EXPECT_EQ(first.state, L"已建立");
    EXPECT_EQ(first.Name, L"a.exe");
    EXPECT_EQ(first.path, L"C:\\a.exe");
    EXPECT_EQ(connections[1].rmtip, L"0.0.0.0");
    EXPECT_EQ(connections[1].state, L"监听");
    const TConnData& udpRow = connections[2];
    EXPECT_EQ(udpRow.protol, L"UDP");
    EXPECT_EQ(udpRow.localport, 53u);
    EXPECT_EQ(udpRow.rmtip, L"*.*.*.*");
    EXPECT_EQ(udpRow.rmtport, 0u);
    EXPECT_EQ(udpRow.state, L"");
    EXPECT_EQ(udpRow.PID, 42u);
}

TEST(ConnectionRules, LocationOfARemoteAddress) {
    const Bytes bytes = BuildQQWry(test::SampleRanges());
    QQWryData database({bytes.data(), bytes.size()});
    for (const wchar_t* local : {L"", L"*.*.*.*", L"0.0.0.0"}) {
        EXPECT_EQ(LocationText(local, &database), L"对方与您在同一局域网内") << local;
        EXPECT_EQ(LocationText(local, nullptr), L"对方与您在同一局域网内") << local;
    }
    EXPECT_EQ(LocationText(L"1.0.1.9", nullptr), L"请下载qqwry.dat文件才能获取物理地址");
    EXPECT_EQ(LocationText(L"1.0.1.9", &database), L"中国上海");
    EXPECT_EQ(LocationText(L"0.1.2.3", &database), L"保留地址无");

    Bytes damaged = bytes;
    const std::size_t index = damaged[0] | (damaged[1] << 8) | (damaged[2] << 16);
    damaged[index + 6] = 0x7F; // the first record's data lies far outside the file
    QQWryData broken({damaged.data(), damaged.size()});
    EXPECT_THROW(LocationText(L"0.0.0.1", &broken), TarvikError);
}

} // namespace
