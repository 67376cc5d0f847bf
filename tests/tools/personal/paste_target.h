// What the F7 tests paste into: a login window whose edit control has the keyboard focus, and the clipboard
// as the user would see it.
#pragma once

#include "gui_test_support.h"
#include "ui/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace tarvik::test {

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
        return PumpUntil([&] {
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

inline void SetClipboardText(HWND owner, const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    if (!text.empty()) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
        std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(block);
        SetClipboardData(CF_UNICODETEXT, block);
    }
    CloseClipboard();
}

// The clipboard's text, or nullopt when it holds none.
inline std::optional<std::wstring> ClipboardText() {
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

} // namespace tarvik::test
