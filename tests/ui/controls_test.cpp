// Controls call back: the window routes what a control reports to the wrapper's handler, menus run their
// items' handlers by id, and nothing reaches a wrapper that is gone. The shared list helpers and the font
// every wrapper sets.
#include "gui_test_support.h"
#include "ui/fonts.h"
#include "ui/gui_thread.h"
#include "ui/input_box.h"
#include "ui/list_view.h"
#include "ui/popup_menu.h"
#include "ui/simple_controls.h"
#include "ui/tab_control.h"
#include "ui/window.h"
#include "window_picture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tarvik;

namespace {

class Form : public ui::Window {
public:
    Form() {
        CreateWin(L"TarvikControlsForm", 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE, L"form", {0, 0, 400, 300}, nullptr);
    }
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) { return SendMessageW(Hwnd(), message, wParam, lParam); }
};

NMITEMACTIVATE Activation(const ui::Control& control, UINT code, int row) {
    NMITEMACTIVATE item{};
    item.hdr.hwndFrom = control.Hwnd();
    item.hdr.idFrom = static_cast<UINT_PTR>(control.Id());
    item.hdr.code = code;
    item.iItem = row;
    return item;
}

TEST(Controls, ButtonsAndCheckBoxesCallBackWhenClicked) {
    Form form;
    ui::Button button;
    ui::CheckBox box;
    button.Create(form, ui::Rect(0, 0, 80, 25), L"扫描");
    box.Create(form, ui::Rect(0, 30, 80, 25), L"全选");
    int clicks = 0;
    std::vector<bool> states;
    button.onClick = [&] { ++clicks; };
    box.onClick = [&] { states.push_back(box.Checked()); };

    button.Click();
    box.Click();
    box.Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(states, (std::vector<bool>{true, false})); // the handler sees the box's new state
    // Other notification codes of the button are not clicks.
    form.Send(WM_COMMAND, MAKEWPARAM(button.Id(), BN_SETFOCUS), reinterpret_cast<LPARAM>(button.Hwnd()));
    EXPECT_EQ(clicks, 1);
}

TEST(Controls, ListViewsReportRowsCustomDrawAndHints) {
    Form form;
    ui::ListView list;
    list.Create(form, ui::Rect(0, 0, 300, 200), LVS_REPORT, LVS_EX_CHECKBOXES);
    list.AddColumn(L"名称", 100);
    for (const wchar_t* name : {L"一", L"二", L"三"})
        list.AddRow({name});
    std::vector<int> clicked, rightClicked;
    list.onClick = [&](int row) { clicked.push_back(row); };
    list.onRightClick = [&](int row) { rightClicked.push_back(row); };
    list.onCustomDraw = [](NMLVCUSTOMDRAW& draw) -> LRESULT {
        draw.clrText = RGB(255, 0, 0);
        return CDRF_NOTIFYSUBITEMDRAW;
    };
    list.onInfoTip = [&](int row) { return list.Text(row, 0) + L"的提示"; };

    auto click = Activation(list, NM_CLICK, 2);
    form.Send(WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
    auto none = Activation(list, NM_CLICK, -1);
    form.Send(WM_NOTIFY, none.hdr.idFrom, reinterpret_cast<LPARAM>(&none));
    auto right = Activation(list, NM_RCLICK, 1);
    form.Send(WM_NOTIFY, right.hdr.idFrom, reinterpret_cast<LPARAM>(&right));
    EXPECT_EQ(clicked, (std::vector<int>{2, -1}));
    EXPECT_EQ(rightClicked, std::vector<int>{1});

    NMLVCUSTOMDRAW draw{};
    draw.nmcd.hdr = {list.Hwnd(), static_cast<UINT_PTR>(list.Id()), static_cast<UINT>(NM_CUSTOMDRAW)};
    EXPECT_EQ(form.Send(WM_NOTIFY, draw.nmcd.hdr.idFrom, reinterpret_cast<LPARAM>(&draw)), CDRF_NOTIFYSUBITEMDRAW);
    EXPECT_EQ(draw.clrText, RGB(255, 0, 0));

    wchar_t tip[64] = L"未变";
    NMLVGETINFOTIPW info{};
    info.hdr = {list.Hwnd(), static_cast<UINT_PTR>(list.Id()), static_cast<UINT>(LVN_GETINFOTIPW)};
    info.pszText = tip;
    info.cchTextMax = 64;
    info.iItem = 1;
    form.Send(WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(tip, L"二的提示");

    // The shared helpers: tick all, the ticked rows.
    list.CheckAll(true);
    EXPECT_EQ(list.CheckedRows(), (std::vector<int>{0, 1, 2}));
    list.SetChecked(1, false);
    EXPECT_EQ(list.CheckedRows(), (std::vector<int>{0, 2}));
    list.CheckAll(false);
    EXPECT_TRUE(list.CheckedRows().empty());
}

TEST(Controls, MenuItemsRunTheirHandlersByIdWhoeverSendsTheCommand) {
    Form form;
    ui::PopupMenu menu(form);
    std::vector<int> chosen;
    menu.Add(201, L"启动服务", [&] { chosen.push_back(201); });
    menu.Add(202, L"停止服务", [&] { chosen.push_back(202); });
    form.Send(WM_COMMAND, 202, 0);
    form.Send(WM_COMMAND, 201, 0);
    form.Send(WM_COMMAND, 203, 0); // no such item
    EXPECT_EQ(chosen, (std::vector<int>{202, 201}));
    EXPECT_EQ(menu.Caption(202), L"停止服务");
    menu.SetEnabled(202, false);
    EXPECT_FALSE(menu.Enabled(202));
    EXPECT_TRUE(menu.Enabled(201));
}

TEST(Controls, NothingReachesAWrapperThatIsGoneOrAWindowThatIsNotOurs) {
    Form form;
    auto button = std::make_unique<ui::Button>();
    button->Create(form, ui::Rect(0, 0, 80, 25), L"按钮");
    int clicks = 0;
    button->onClick = [&] { ++clicks; };
    const HWND child = button->Hwnd();
    button.reset(); // the wrapper goes, its window stays with the form
    form.Send(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(child), BN_CLICKED), reinterpret_cast<LPARAM>(child));
    EXPECT_EQ(clicks, 0);

    // A control of another window, named as if it were one of ours.
    Form other;
    ui::Button foreign;
    foreign.Create(other, ui::Rect(0, 0, 80, 25), L"别的");
    foreign.onClick = [&] { ++clicks; };
    form.Send(WM_COMMAND, MAKEWPARAM(foreign.Id(), BN_CLICKED), reinterpret_cast<LPARAM>(foreign.Hwnd()));
    EXPECT_EQ(clicks, 0);
}

TEST(Controls, TabPagesShowOnSelectionAndRouteTheirControls) {
    Form form;
    ui::TabControl tabs;
    tabs.Create(form, ui::Rect(0, 0, 300, 200));
    ui::TabPage& first = tabs.AddPage(L"信息");
    ui::TabPage& second = tabs.AddPage(L"进程");
    ui::Button onSecond;
    onSecond.Create(second, ui::Rect(10, 10, 80, 25), L"添加");
    int changes = 0, clicks = 0;
    tabs.onChange = [&] { ++changes; };
    onSecond.onClick = [&] { ++clicks; };

    SendMessageW(tabs.Hwnd(), TCM_SETCURSEL, 1, 0);
    NMHDR change{tabs.Hwnd(), static_cast<UINT_PTR>(tabs.Id()), static_cast<UINT>(TCN_SELCHANGE)};
    form.Send(WM_NOTIFY, change.idFrom, reinterpret_cast<LPARAM>(&change));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(second.Visible());
    EXPECT_FALSE(first.Visible());
    onSecond.Click();
    EXPECT_EQ(clicks, 1);
}

TEST(Controls, EveryWrapperSetsTheDefaultFont) {
    Form form;
    ui::Button button;
    ui::Label label;
    ui::Edit edit;
    ui::ListView list;
    button.Create(form, ui::Rect(0, 0, 80, 25), L"按钮");
    label.Create(form, ui::Rect(0, 30, 80, 18), L"标签");
    edit.Create(form, ui::Rect(0, 50, 80, 22));
    list.Create(form, ui::Rect(0, 80, 200, 100));
    for (const ui::Control* control : std::initializer_list<const ui::Control*>{&button, &label, &edit, &list})
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(control->Hwnd(), WM_GETFONT, 0, 0)), ui::DefaultFont());
}

// A window's object is found from its handle only for windows of our own classes.
TEST(Controls, AWindowsObjectIsFoundFromItsHandleOnlyForOurWindows) {
    auto form = std::make_unique<Form>();
    ui::Button button;
    button.Create(*form, ui::Rect(0, 0, 80, 25), L"扫描");
    EXPECT_EQ(ui::Window::FromHwnd(form->Hwnd()), form.get());
    EXPECT_EQ(ui::Window::FromHwnd(button.Hwnd()), nullptr); // a system control, its user data not ours
    SetWindowLongPtrW(button.Hwnd(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form.get()));
    EXPECT_EQ(ui::Window::FromHwnd(button.Hwnd()), nullptr); // even when it holds a pointer
    EXPECT_EQ(ui::Window::FromHwnd(GetDesktopWindow()), nullptr);
    EXPECT_EQ(ui::Window::FromHwnd(nullptr), nullptr);
    const HWND gone = form->Hwnd();
    form.reset();
    EXPECT_EQ(ui::Window::FromHwnd(gone), nullptr);
}

TEST(Controls, RadioButtonsOfOneGroupExcludeEachOtherAndThePickerKeepsItsTime) {
    Form form;
    ui::RadioButton once, daily;
    once.Create(form, ui::Rect(10, 10, 80, 20), L"一次", true);
    daily.Create(form, ui::Rect(100, 10, 80, 20), L"每天");
    once.Select();
    EXPECT_TRUE(once.Checked());
    daily.Select();
    EXPECT_TRUE(daily.Checked());
    EXPECT_FALSE(once.Checked());

    ui::TimePicker picker;
    picker.Create(form, ui::Rect(10, 40, 120, 22));
    SYSTEMTIME value{};
    GetLocalTime(&value);
    value.wHour = 23;
    value.wMinute = 59;
    value.wSecond = 7;
    picker.SetTime(value);
    EXPECT_EQ(picker.Time().wHour, 23);
    EXPECT_EQ(picker.Time().wMinute, 59);
    EXPECT_EQ(picker.Time().wSecond, 7);
}

// The list view reports a caption edited in place once it is confirmed, and keeps the new text.
TEST(Controls, EditedCaptionsAreReported) {
    Form form;
    ui::ListView list;
    list.Create(form, ui::Rect(0, 0, 300, 200), LVS_ICON | LVS_EDITLABELS, 0);
    list.AddRow({L"old"});
    std::vector<std::wstring> edited;
    list.onEdited = [&](int row, const std::wstring& text) { edited.push_back(std::to_wstring(row) + L":" + text); };
    list.EditLabel(0);
    HWND edit = ListView_GetEditControl(list.Hwnd());
    ASSERT_NE(edit, nullptr);
    SetWindowTextW(edit, L"新 & <名>");
    SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    test::Pump();
    EXPECT_EQ(edited, std::vector<std::wstring>{L"0:新 & <名>"});
    EXPECT_EQ(list.Text(0, 0), L"新 & <名>");
}

// The real input box: its edit masks what is typed when asked to, "确定" gives the text and "取消" nothing.
TEST(Controls, InputBoxMasksAndAnswers) {
    Form form;
    const auto answer = [&](bool ok, bool* masked) {
        ui::PostToGui(form.Hwnd(), [&, ok, masked] {
            HWND box = FindWindowW(nullptr, L"设置网游密码");
            ASSERT_NE(box, nullptr);
            HWND edit = FindWindowExW(box, nullptr, L"EDIT", nullptr);
            ASSERT_NE(edit, nullptr);
            *masked = (GetWindowLongW(edit, GWL_STYLE) & ES_PASSWORD) != 0;
            SetWindowTextW(edit, L"密 码1");
            if (test::PicturesWanted()) {
                // The box is shown once its modal loop first idles: this call may come before.
                ShowWindow(box, SW_SHOW);
                test::SaveWindowPicture(box, ok ? "InputBox" : "InputBox_plain");
            }
            SendMessageW(box, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
        });
    };
    bool masked = false;
    answer(true, &masked);
    EXPECT_EQ(ui::InputBox(form.Hwnd(), {L"设置网游密码", L"请再次输入密码", true}),
              std::optional<std::wstring>(L"密 码1"));
    EXPECT_TRUE(masked);
    answer(false, &masked);
    EXPECT_EQ(ui::InputBox(form.Hwnd(), {L"设置网游密码", L"请再次输入密码", false}), std::nullopt);
    EXPECT_FALSE(masked);
}

} // namespace
