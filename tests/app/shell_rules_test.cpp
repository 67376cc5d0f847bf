#include "app/app_texts.h"
#include "app/tool_tree.h"
#include "common/maker_server.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tarvik;
using namespace tarvik::app;

namespace {

TEST(ShellTexts, VersionCaptionAndStatus) {
    EXPECT_EQ(VersionText(2005), L"2.0.0.5");
    EXPECT_EQ(VersionText(3120), L"3.1.2.0");
    EXPECT_EQ(VersionText(12), L"1.2.");      // points only where the growing text reaches
    EXPECT_EQ(MainCaption(), L"Tarvik  2.0.0.5  公测版");
    EXPECT_EQ(UpToDateStatusText(), L"版本号:2.0.0.5, 已经是最新版本.");
}

TEST(ShellTexts, BootTime) {
    const struct {
        std::uint64_t ms;
        std::wstring_view text;
    } cases[] = {
        {45'000, L"本次开机用了 45 秒"},   {60'000, L"本次开机用了 60 秒"},
        {60'999, L"本次开机用了 60 秒"},   {61'000, L"本次开机用了 1 分 1 秒"},
        {600'500, L"本次开机用了 10 分 0 秒"}, {0, L"本次开机用了 0 秒"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BootTimeText(c.ms), c.text) << c.ms;
}

TEST(ShellTexts, AutoStartCommandQuotesThePath) {
    EXPECT_EQ(AutoStartCommand(L"C:\\Program Files\\Tarvik\\tarvik.exe"),
              L"\"C:\\Program Files\\Tarvik\\tarvik.exe\" -start");
}

TEST(ShellTexts, ClampToScreen) {
    const struct {
        WindowBox in, out;
    } cases[] = {
        {{100, 100, 600, 500}, {100, 100, 600, 500}},   // on screen: unchanged
        {{100, -200, 600, 500}, {100, -1, 600, 500}},   // dragged half off the top
        {{-50, 10, 600, 500}, {-1, 10, 600, 500}},
        {{900, 500, 600, 500}, {681, 301, 600, 500}},   // off the right and bottom edges of 1280 x 800
    };
    for (const auto& c : cases) {
        const WindowBox got = ClampToScreen(c.in, 1280, 800);
        EXPECT_EQ(got.left, c.out.left);
        EXPECT_EQ(got.top, c.out.top);
    }
}

TEST(ToolTree, HasOneRootFourGroupsAndTwentyTools) {
    int counts[3] = {};
    for (const auto& node : ToolTree())
        ++counts[node.level];
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 4);
    EXPECT_EQ(counts[2], 20);
    EXPECT_EQ(ToolTree()[1].text, L"用户辅助"); // selected at start-up (flat index 1)
}

TEST(ToolTree, DescriptionsMatchByTextAtAnyLevel) {
    EXPECT_EQ(DescriptionOf(L"垃圾清理"), L"清理本机存在的垃圾文件");
    EXPECT_EQ(DescriptionOf(L"帮助"), L"帮助"); // the group too
    EXPECT_EQ(DescriptionOf(L"用户辅助"), L"");
    EXPECT_EQ(DescriptionOf(L"欢迎使用"), L"");
    EXPECT_EQ(DescriptionOf(L"no such node"), L"");
}

TEST(ToolTree, ToolsByText) {
    ASSERT_NE(ToolByText(L"插件查杀"), nullptr);
    EXPECT_EQ(ToolByText(L"插件查杀")->toolClass, L"TFrmPlugScan");
    ASSERT_NE(ToolByText(L"帮助"), nullptr);
    EXPECT_EQ(ToolByText(L"帮助")->action, NodeAction::HelpLink); // the tool, not the group
    EXPECT_EQ(ToolByText(L"远程协助")->action, NodeAction::RemoteHelp);
    EXPECT_EQ(ToolByText(L"专家辅助"), nullptr);
}

TEST(MakerServer, EnvironmentOverridesTheAddress) {
#ifdef _WIN32
    _putenv_s("TARVIK_SERVER", "http://127.0.0.1:8080/");
#else
    setenv("TARVIK_SERVER", "http://127.0.0.1:8080/", 1);
#endif
    EXPECT_EQ(MakerUrl(L"/bbs"), L"http://127.0.0.1:8080/bbs");
#ifdef _WIN32
    _putenv_s("TARVIK_SERVER", "");
#else
    unsetenv("TARVIK_SERVER");
#endif
    EXPECT_EQ(MakerServer(), kDefaultMakerServer);
}

} // namespace
