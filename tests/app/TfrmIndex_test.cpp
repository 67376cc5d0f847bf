// The home page under Wine, which has no browser engine here: the stand-in names the page's address and
// opens it, and the message hook leaves every message to the application.
#include "app/TfrmIndex.h"
#include "common/maker_server.h"
#include "shell_recorder.h"
#include "tool_host.h"
#include "ui/application.h"
#include "window_picture.h"

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

TEST(TfrmIndex, WithoutABrowserShowsThePagesAddressInstead) {
    _putenv_s("TARVIK_SERVER", "http://127.0.0.1:9/");
    test::ToolHost<app::TfrmIndex> host;
    host.Show();
    app::TfrmIndex& page = host.tool();
    EXPECT_EQ(app::TfrmIndex::HomePageUrl(), L"http://127.0.0.1:9/info/softs.htm");
    ASSERT_FALSE(page.wb1().Exists()) << "this check expects a system without a browser engine";
    EXPECT_TRUE(page.FallbackText().Visible());
    EXPECT_NE(page.FallbackText().Text().find(L"浏览器"), std::wstring::npos);
    EXPECT_EQ(page.FallbackLink().Text(), L"http://127.0.0.1:9/info/softs.htm");
    EXPECT_TRUE(page.FallbackLink().Visible());
    test::SaveWindowPicture(page.Hwnd(), "TfrmIndex_fallback");

    test::ShellRecorder shell;
    SendMessageW(page.FallbackLink().Hwnd(), WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(shell.Lines(), std::vector<std::wstring>{L"http://127.0.0.1:9/info/softs.htm "});

    // Without a browser the hook takes nothing: a key still reaches the window it was meant for.
    MSG key{page.Hwnd(), WM_KEYDOWN, 'C', 0, 0, {}};
    EXPECT_FALSE(page.ApplicationMessage(key));
    _putenv_s("TARVIK_SERVER", "");
}

// The application's hook sees each message the loop takes, and goes with the home page that set it, so no
// message ever reaches a destroyed window's hook.
TEST(TfrmIndex, TheApplicationsMessageHookGoesWithTheHomePage) {
    bool seen = false;
    {
        test::ToolHost<app::TfrmIndex> host;
        ui::Application::Instance().SetMessageHook([&](MSG&) {
            seen = true;
            return false;
        });
        PostMessageW(host.tool().Hwnd(), WM_NULL, 0, 0);
        test::Pump();
        EXPECT_TRUE(seen);
    }
    seen = false;
    PostMessageW(nullptr, WM_NULL, 0, 0);
    test::Pump();
    EXPECT_FALSE(seen);
}

} // namespace
