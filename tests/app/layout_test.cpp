// Every tool window laid out in the main window's panel, at the design's 96 DPI and for larger text: no two
// controls overlap or leave their window, and no button or check box clips its caption. With TARVIK_PICTURES set it
// leaves a picture of each tool at each DPI.
#include "app/tool_catalog.h"
#include "app/tool_tree.h"
#include "common/utf8.h"
#include "gui_test_support.h"
#include "tools/tool_classes.h"
#include "ui/message_box.h"
#include "ui/metrics.h"
#include "ui/panel.h"
#include "window_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvik;

namespace {

// The main window's panel at 96 DPI.
constexpr int kPanelWidth = 472;
constexpr int kPanelHeight = 405;

// Tools that tell the user something when first shown (a data file or driver missing beside the test) must not
// wait for a click while their pictures are taken.
struct MessagesAnswered {
    MessagesAnswered() {
        ui::SetMessageBoxHandler([](HWND, const std::wstring&, const std::wstring&, UINT) { return IDOK; });
    }
    ~MessagesAnswered() { ui::SetMessageBoxHandler(nullptr); }
};

struct AtDpi {
    explicit AtDpi(int dpi) { ui::SetDpiForTests(dpi); }
    ~AtDpi() { ui::SetDpiForTests(0); }
};

std::string Narrow(const std::wstring& text) {
    return WideToUtf8(text);
}

std::wstring TextOf(HWND hwnd) {
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return text;
}

RECT BoundsIn(HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool StyleHas(HWND hwnd, LONG bits) {
    return (GetWindowLongW(hwnd, GWL_STYLE) & bits) == bits;
}

// Frames and tab controls hold other controls by design.
bool IsContainer(HWND hwnd) {
    const std::wstring name = test::ClassOf(hwnd);
    if (name == WC_TABCONTROLW)
        return true;
    return name == L"Button" && (GetWindowLongW(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

std::vector<HWND> ShownChildren(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (StyleHas(child, WS_VISIBLE))
            children.push_back(child);
    return children;
}

// Controls out of their window, overlapping siblings and clipped captions below `parent`, with the pages of
// tab controls.
void CheckLayout(HWND parent, const std::string& where) {
    const auto children = ShownChildren(parent);
    RECT client{};
    GetClientRect(parent, &client);
    for (std::size_t i = 0; i < children.size(); ++i) {
        const RECT bounds = BoundsIn(children[i]);
        EXPECT_TRUE(bounds.left >= 0 && bounds.top >= 0 && bounds.right <= client.right &&
                    bounds.bottom <= client.bottom)
            << where << ": \"" << Narrow(TextOf(children[i])) << "\" reaches out of its window";
        for (std::size_t j = i + 1; j < children.size(); ++j) {
            if (IsContainer(children[i]) || IsContainer(children[j]) ||
                test::ClassOf(children[i]) == L"TarvikTabPage" || test::ClassOf(children[j]) == L"TarvikTabPage")
                continue;
            RECT a = BoundsIn(children[i]), b = BoundsIn(children[j]), both{};
            EXPECT_FALSE(IntersectRect(&both, &a, &b)) << where << ": \"" << Narrow(TextOf(children[i]))
                                                       << "\" overlaps \"" << Narrow(TextOf(children[j])) << "\"";
        }
        const HWND child = children[i];
        if (test::ClassOf(child) == L"TarvikTabPage")
            CheckLayout(child, where);
        if (test::ClassOf(child) != L"Button" || IsContainer(child))
            continue;
        const std::wstring caption = TextOf(child);
        HDC dc = GetDC(child);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
        SIZE text{};
        GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
        SelectObject(dc, old);
        ReleaseDC(child, dc);
        const LONG type = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
        const bool isBox = type == BS_AUTOCHECKBOX || type == BS_CHECKBOX || type == BS_AUTORADIOBUTTON;
        // A push button's caption needs its frame on both sides; a box's caption sits beside the box.
        const int needed = text.cx + (isBox ? GetSystemMetrics(SM_CXMENUCHECK) + ui::Scale(4) : ui::Scale(8));
        const RECT r = BoundsIn(child);
        EXPECT_LE(needed, r.right - r.left) << where << ": \"" << Narrow(caption) << "\" is clipped";
        EXPECT_LE(text.cy, r.bottom - r.top) << where << ": \"" << Narrow(caption) << "\" is clipped";
    }
}

class Panel : public ui::Window {
public:
    explicit Panel(RECT bounds) { CreateWin(L"TarvikLayoutPanel", 0, WS_POPUP, L"", bounds, nullptr); }
};

TEST(Layout, EveryToolFitsThePanelAtNormalAndLargeText) {
    // A shown tool may report what it could not do (the update window without its server) in a box that
    // nobody would close.
    ui::SetMessageBoxHandler([](HWND, const std::wstring&, const std::wstring&, UINT) { return IDOK; });
    std::vector<std::wstring_view> classes{tools::kTfrmIndex};
    for (const app::ToolNode& node : app::ToolTree())
        if (node.action == app::NodeAction::OpenTool)
            classes.push_back(node.toolClass);
    MessagesAnswered answered;
    for (const int dpi : {96, 144}) {
        AtDpi at(dpi);
        Panel panel(ui::ScaledRect(0, 0, kPanelWidth, kPanelHeight));
        for (const std::wstring_view className : classes) {
            auto tool = app::CreateToolWindow(className);
            tool->CreateIn(panel.Hwnd());
            tool->FillHost();
            const std::string name = Narrow(std::wstring(className)) + "_" + std::to_string(dpi);
            CheckLayout(tool->Hwnd(), name);
            if (test::PicturesWanted()) {
                panel.Show(true);
                tool->Show(true);
                test::SaveWindowPicture(panel.Hwnd(), name);
                panel.Show(false);
            }
        }
    }
    test::Pump();
    ui::SetMessageBoxHandler(nullptr);
}

} // namespace
