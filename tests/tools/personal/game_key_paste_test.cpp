#include "tools/personal/game_key_paste.h"

#include "gui_test_support.h"
#include "ui/window.h"

#include <gtest/gtest.h>

namespace tarvik::personal {
namespace {

using namespace std::chrono_literals;

// A top-level window with one edit control that has the keyboard focus, as a game's login box would.
class LoginWindow : public ui::Window {
public:
    LoginWindow() {
        CreateWin(L"TarvikTestLogin", 0, WS_OVERLAPPEDWINDOW, L"登录", RECT{100, 100, 500, 260}, nullptr);
        edit_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 300, 24,
                                Hwnd(), nullptr, GetModuleHandleW(nullptr), nullptr);
        Show(true);
    }
    bool Focus() {
        return test::PumpUntil([&] {
            SetForegroundWindow(Hwnd());
            SetFocus(edit_);
            return GetForegroundWindow() == Hwnd() && GetFocus() == edit_;
        });
    }
    std::wstring Typed() const {
        wchar_t text[256] = {};
        GetWindowTextW(edit_, text, 256);
        return text;
    }

private:
    HWND edit_ = nullptr;
};

void SetClipboardText(HWND owner, const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    if (!text.empty()) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
        memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(block);
        SetClipboardData(CF_UNICODETEXT, block);
    }
    CloseClipboard();
}

// The clipboard's text, or nullopt when it holds none.
std::optional<std::wstring> ClipboardText() {
    if (!OpenClipboard(nullptr))
        return std::wstring(L"<clipboard busy>");
    std::optional<std::wstring> text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

bool ClipboardHasFormat(const wchar_t* registeredName) {
    return IsClipboardFormatAvailable(RegisterClipboardFormatW(registeredName)) != FALSE;
}

const std::wstring kPassword = L"游戏密码 Pw1!";

TEST(PasteGameKey, PasswordArrivesInTheFocusedEditAndTheClipboardIsGivenBack) {
    LoginWindow login;
    ASSERT_TRUE(login.Focus());
    SetClipboardText(login.Hwnd(), L"之前复制的文字");
    PasteGameKey(login.Hwnd(), kPassword, 1500ms);
    ASSERT_TRUE(test::PumpUntil([&] { return login.Typed() == kPassword; })) << "typed: " << login.Typed().size();
    EXPECT_EQ(ClipboardText(), kPassword) << "until the restore the password is what Ctrl+V pastes";
    EXPECT_TRUE(ClipboardHasFormat(L"ExcludeClipboardContentFromMonitorProcessing"));
    EXPECT_TRUE(test::PumpUntil([] { return ClipboardText() == L"之前复制的文字"; }));
    EXPECT_FALSE(ClipboardHasFormat(L"ExcludeClipboardContentFromMonitorProcessing"));
}

TEST(PasteGameKey, EmptyClipboardIsEmptiedAgain) {
    LoginWindow login;
    ASSERT_TRUE(login.Focus());
    SetClipboardText(login.Hwnd(), L"");
    PasteGameKey(login.Hwnd(), kPassword, 300ms);
    ASSERT_TRUE(test::PumpUntil([&] { return login.Typed() == kPassword; }));
    EXPECT_TRUE(test::PumpUntil([] { return !ClipboardText().has_value(); }));
}

TEST(PasteGameKey, SomethingCopiedMeanwhileStays) {
    LoginWindow login;
    ASSERT_TRUE(login.Focus());
    SetClipboardText(login.Hwnd(), L"旧的");
    PasteGameKey(login.Hwnd(), kPassword, 300ms);
    ASSERT_TRUE(test::PumpUntil([&] { return login.Typed() == kPassword; }));
    SetClipboardText(login.Hwnd(), L"用户刚复制的");
    test::PumpUntil([] { return false; }, 1s); // well past the restore delay
    EXPECT_EQ(ClipboardText(), L"用户刚复制的");
}

TEST(PasteGameKey, SecondPressKeepsWhatWasThereBeforeTheFirst) {
    LoginWindow login;
    ASSERT_TRUE(login.Focus());
    SetClipboardText(login.Hwnd(), L"最早的");
    PasteGameKey(login.Hwnd(), kPassword, 800ms);
    ASSERT_TRUE(test::PumpUntil([&] { return login.Typed() == kPassword; }));
    PasteGameKey(login.Hwnd(), kPassword, 800ms);
    ASSERT_TRUE(test::PumpUntil([&] { return login.Typed() == kPassword + kPassword; }));
    EXPECT_TRUE(test::PumpUntil([] { return ClipboardText() == L"最早的"; }));
}

} // namespace
} // namespace tarvik::personal
