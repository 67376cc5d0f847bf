// The diagnosis report page from plain records: its exact lines, its bytes, the escaping of the machine's
// texts and the links of the index table.
#include "common/ansi.h"
#include "tools/cleanup/onekey_rows.h"
#include "tools/cleanup/report_html.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

using namespace tarvik;
using namespace tarvik::cleanup;

namespace {

std::vector<ReportRow> RowsReading(std::wstring_view result) {
    std::vector<ReportRow> rows;
    for (const std::wstring_view caption : kOneKeyCaptions)
        rows.push_back({std::wstring(caption), std::wstring(result)});
    return rows;
}

ReportRecords SmallMachine() {
    ReportRecords records;
    records.rows = RowsReading(kResultNotChecked);
    records.rows[kRowProcesses].result = L"48%";
    records.startup.push_back({L"C:\\windows\\system32\\ctfmon.exe", L"ctfmon.exe",
                               L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                               L"加载输入法[安全]"});
    records.processes.push_back({L"[System Process]", {}});
    records.processes.push_back({L"explorer.exe", {L"C:\\WINDOWS\\explorer.exe", L"C:\\WINDOWS\\system32\\ntdll.dll"}});
    records.services.push_back({L"Print Spooler", L"Spooler", L"启用", L"自动", L"C:\\WINDOWS\\system32\\spoolsv.exe",
                                L"将文件加载到内存中以便迟后打印。"});
    return records;
}

std::vector<std::wstring> ExpectedIndexRow(std::wstring_view caption, std::wstring_view link,
                                           std::wstring_view result) {
    std::vector<std::wstring> lines = {L"<tr><td>", std::wstring(caption), L"</td><td><a "};
    if (!link.empty())
        lines.emplace_back(link);
    lines.push_back(L">" + std::wstring(result));
    lines.emplace_back(L"</a></td></tr>");
    return lines;
}

TEST(ReportPage, IsWrittenLineByLineAsTheReportIsDefined) {
    std::vector<std::wstring> expected = {
        L"<html>",
        L"<head><title>一键检测结果</title>",
        L"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">",
        L"<style>",
        L"a,a:hover,a:visited{color:#000;",
        L"</style>",
        L"</head>",
        L"<body>",
        L"<div style=\"background:#71D0FF\" align=\"center\"><h2><a "
        L"name=\"top\">Tarvik&nbsp;一键检测报告</a></h2></div>",
        L"<div>",
        L"<table border=\"0\" width=\"400px\">",
    };
    const std::wstring_view links[kOneKeyRowCount] = {
        {},
        {},
        {},
        {},
        {},
        L"href=\"#autoruns\"",
        L"href=\"#virus\"",
        L"href=\"#tasks\"",
        L"href=\"#svcs\"",
        L"href=\"#fixs\"",
    };
    for (int row = 0; row < kOneKeyRowCount; ++row) {
        const auto lines =
            ExpectedIndexRow(kOneKeyCaptions[row], links[row], row == kRowProcesses ? L"48%" : L"未检测");
        expected.insert(expected.end(), lines.begin(), lines.end());
    }
    const std::vector<std::wstring> rest = {
        L"</table>",
        L"</div>",
        L"<div style=\"background:#71D0FF\" align=\"center\"><h3>以下为详细信息</h3></div>",
        L"<div style=\"background:#71D0FF\" align=\"center\"><h3><a name=\"autoruns\">启动项</a></h3></div>",
        L"<div>",
        L"<ul>",
        L"<li>C:\\windows\\system32\\ctfmon.exe",
        L"<ul><li>ctfmon.exe</li></ul>",
        L"<ul><li>HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run</li></ul>",
        L"</li><hr />",
        L"</ul>",
        L"</div>",
        L"</br><a href=\"#top\">↑Top</a>",
        L"<div style=\"background:#71D0FF\" align=\"center\"><h3><a name=\"virus\">恶意软件</a></h3></div>",
        L"<div>&nbsp;</div>",
        L"</br><a href=\"#top\">↑Top</a>",
        L"<div style=\"background:#71D0FF\" align=\"center\"><h3><a name=\"fixs\">系统漏洞</a></h3></div>",
        L"<div>&nbsp;</div>",
        L"</br><a href=\"#top\">↑Top</a>",
        L"<div style=\"background:#71D0FF\" align=\"center\"><h3><a name=\"tasks\">进程</a></h3></div>",
        L"<div>",
        L"<ul>\r\n"
        L"<li>\r\n[System Process]\r\n</li><hr />\r\n"
        L"<li>\r\nexplorer.exe\r\n<ul>\r\n<li>C:\\WINDOWS\\explorer.exe\r\n<li>C:\\WINDOWS\\system32\\ntdll.dll\r\n"
        L"</ul>\r\n</li><hr />\r\n"
        L"</ul>\r\n",
        L"</div>",
        L"</br><a href=\"#top\">↑Top</a>",
        L"<div style=\"background:#71D0FF\" align=\"center\"><h3><a name=\"svcs\">服务</a></h3></div>",
        L"<div>",
        L"<ul>",
        L"<li>Print Spooler<ul>",
        L"<li>服务名:Spooler</li>",
        L"<li>服务状态:启用</li>",
        L"<li>启动方式:自动</li>",
        L"<li>文件路径:C:\\WINDOWS\\system32\\spoolsv.exe</li>",
        L"<li>描述:将文件加载到内存中以便迟后打印。</li>",
        L"</ul></li><hr/>",
        L"</ul>",
        L"</div>",
        L"</br><a href=\"#top\">↑Top</a>",
        L"</body>",
        L"</html>",
    };
    expected.insert(expected.end(), rest.begin(), rest.end());

    const std::vector<std::wstring> lines = ReportLines(SmallMachine());
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

TEST(ReportPage, BytesAreTheAnsiLinesEachEndedByCrLfWithoutAByteOrderMark) {
    const ReportRecords records = SmallMachine();
    std::string expected;
    for (const std::wstring& line : ReportLines(records))
        expected += WideToAnsi(line) + "\r\n";
    const std::string bytes = ReportBytes(records);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.rfind("<html>\r\n<head><title>", 0), 0u);
    const std::string end = "</body>\r\n</html>\r\n";
    EXPECT_EQ(bytes.substr(bytes.size() - end.size()), end);
    // The title's characters as GBK bytes: 一 D2BB, 键 BCFC.
    EXPECT_NE(bytes.find("<title>\xD2\xBB\xBC\xFC"), std::string::npos);
    // The process block is one line: its last piece's CR LF is followed by the line's own.
    EXPECT_NE(bytes.find("</ul>\r\n\r\n</div>"), std::string::npos);
}

TEST(ReportPage, EscapesTheFourCharactersThatMakeMarkup) {
    const std::pair<std::wstring_view, std::wstring_view> cases[] = {
        {L"", L""},
        {L"C:\\a b\\c.exe -x", L"C:\\a b\\c.exe -x"},
        {L"<script>alert(1)</script>", L"&lt;script&gt;alert(1)&lt;/script&gt;"},
        {L"a & b", L"a &amp; b"},
        {L"&amp;", L"&amp;amp;"},
        {L"\"C:\\Program Files\\x.exe\" /s", L"&quot;C:\\Program Files\\x.exe&quot; /s"},
        {L"'单引号'", L"'单引号'"},
        {L"服务<描述>", L"服务&lt;描述&gt;"},
        {L"a\x01" L"b\tc", L"a b\tc"},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(HtmlEscape(text), escaped) << testing::PrintToString(std::wstring(text));
}

TEST(ReportPage, NoMachineTextBecomesMarkup) {
    const std::wstring planted = L"\"><script>alert('x')</script><img src=x onerror=alert(2)>&";
    ReportRecords records;
    records.rows = RowsReading(planted);
    records.rows[0].caption = planted;
    records.startup.push_back({planted, planted, planted, planted});
    records.processes.push_back({planted, {planted, planted}});
    records.services.push_back({planted, planted, planted, planted, planted, planted});
    const std::string page = ReportBytes(records);
    for (const char* markup : {"<script", "<img", "onerror=alert(2)>"})
        EXPECT_EQ(page.find(markup), std::string::npos) << markup;
    EXPECT_NE(page.find("&quot;&gt;&lt;script&gt;alert('x')&lt;/script&gt;&lt;img src=x onerror=alert(2)&gt;&amp;"),
              std::string::npos);
}

TEST(ReportPage, EveryLinkPointsAtAnAnchorOfThePage) {
    std::wstring page;
    for (const std::wstring& line : ReportLines(SmallMachine()))
        page += line + L"\n";
    std::set<std::wstring> anchors;
    const std::wregex anchor(L"<a name=\"([^\"]+)\">");
    for (std::wsregex_iterator it(page.begin(), page.end(), anchor), end; it != end; ++it)
        anchors.insert((*it)[1]);
    std::vector<std::wstring> targets;
    const std::wregex link(L"href=\"#([^\"]*)\"");
    for (std::wsregex_iterator it(page.begin(), page.end(), link), end; it != end; ++it)
        targets.push_back((*it)[1]);
    for (const std::wstring& target : targets)
        EXPECT_EQ(anchors.count(target), 1u) << testing::PrintToString(target);
    // The index's five links, in row order, and one link back to the top after each of the five sections.
    ASSERT_EQ(targets.size(), 10u);
    const std::vector<std::wstring> index(targets.begin(), targets.begin() + 5);
    EXPECT_EQ(index, (std::vector<std::wstring>{L"autoruns", L"virus", L"tasks", L"svcs", L"fixs"}));
    EXPECT_EQ(std::count(targets.begin(), targets.end(), L"top"), 5);
    // Each link sits in the row of the item its section details.
    for (const ReportLink& l : kReportLinks) {
        EXPECT_NE(page.find(std::wstring(kOneKeyCaptions[l.row]) + L"\n</td><td><a \nhref=\"#" +
                            std::wstring(l.anchor) + L"\""),
                  std::wstring::npos)
            << l.row;
    }
}

TEST(ReportPage, EmptyCollectionsKeepTheirSections) {
    ReportRecords records;
    records.rows = RowsReading(kResultNotChecked);
    const std::vector<std::wstring> lines = ReportLines(records);
    const auto at = [&lines](std::wstring_view line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    const auto startup =
        at(L"<div style=\"background:#71D0FF\" align=\"center\"><h3><a name=\"autoruns\">启动项</a></h3></div>");
    ASSERT_LT(startup + 4, static_cast<std::ptrdiff_t>(lines.size()));
    EXPECT_EQ(lines[startup + 1], L"<div>");
    EXPECT_EQ(lines[startup + 2], L"<ul>");
    EXPECT_EQ(lines[startup + 3], L"</ul>");
    const auto tasks =
        at(L"<div style=\"background:#71D0FF\" align=\"center\"><h3><a name=\"tasks\">进程</a></h3></div>");
    ASSERT_LT(tasks + 2, static_cast<std::ptrdiff_t>(lines.size()));
    EXPECT_EQ(lines[tasks + 2], L"<ul>\r\n</ul>\r\n");
    const auto services =
        at(L"<div style=\"background:#71D0FF\" align=\"center\"><h3><a name=\"svcs\">服务</a></h3></div>");
    ASSERT_LT(services + 4, static_cast<std::ptrdiff_t>(lines.size()));
    EXPECT_EQ(lines[services + 2], L"<ul>");
    EXPECT_EQ(lines[services + 3], L"</ul>");
    EXPECT_EQ(lines.back(), L"</html>");
}

} // namespace
