// The about box: its texts, the version set when shown, the link to the maker's site, and its framed panel
// laid out without overlaps at normal and large text.
#include "app/TAboutBox.h"
#include "app/about_texts.h"
#include "shell_recorder.h"
#include "tool_host.h"
#include "ui/metrics.h"
#include "window_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvik;

namespace {

RECT BoundsIn(HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TEST(TAboutBox, ShowsNameVersionNoticeAndLink) {
    test::ToolHost<app::TAboutBox> host;
    app::TAboutBox& box = host.tool();
    // Nothing is shown before the box is: the version comes from the build number when it is.
    EXPECT_EQ(box.Version().Text(), L"");
    host.Show();
    EXPECT_EQ(box.Text(), L"关于");
    EXPECT_EQ(box.ProductName().Text(), L"Tarvik");
    EXPECT_EQ(box.Version().Text(), L"版本：2.0.0.5");
    EXPECT_EQ(box.Notice().Text(), app::AboutNoticeText());
    EXPECT_EQ(box.lblCopy().Text(), app::AboutLinkText());

    test::ShellRecorder shell;
    SendMessageW(box.lblCopy().Hwnd(), WM_LBUTTONUP, 0, 0);
    ASSERT_EQ(shell.requests.size(), 1u);
    EXPECT_EQ(shell.requests[0].target, app::AboutLinkUrl());
    EXPECT_EQ(shell.requests[0].arguments, L"");
}

// The panel keeps its design size in the middle of the window; its controls stay inside it, apart, and
// the one-line texts are tall enough for their font.
TEST(TAboutBox, PanelAndItsControlsFitAtNormalAndLargeText) {
    for (const int dpi : {96, 144}) {
        ui::SetDpiForTests(dpi);
        {
            test::ToolHost<app::TAboutBox> host;
            host.Show();
            const HWND panel = host.tool().Panel1();
            RECT window{}, inPanel{};
            GetClientRect(host.tool().Hwnd(), &window);
            GetClientRect(panel, &inPanel);
            EXPECT_EQ(inPanel.right, ui::Scale(425)) << dpi;
            EXPECT_EQ(inPanel.bottom, ui::Scale(345)) << dpi;
            std::vector<RECT> controls;
            for (HWND child = GetWindow(panel, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
                const RECT r = BoundsIn(child);
                EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= inPanel.right && r.bottom <= inPanel.bottom) << dpi;
                for (const RECT& other : controls) {
                    RECT both{};
                    EXPECT_FALSE(IntersectRect(&both, &r, &other)) << dpi;
                }
                controls.push_back(r);
                HDC dc = GetDC(child);
                HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
                TEXTMETRICW metrics{};
                GetTextMetricsW(dc, &metrics);
                SelectObject(dc, old);
                ReleaseDC(child, dc);
                EXPECT_LE(metrics.tmHeight, r.bottom - r.top) << dpi;
            }
            EXPECT_EQ(controls.size(), 5u);
            test::SaveWindowPicture(host.tool().Hwnd(), "TAboutBox_" + std::to_string(dpi));
        }
        ui::SetDpiForTests(0);
    }
}

} // namespace
