// A list or other control's hint: one tooltip over the whole control whose text the window sets.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

namespace tarvik::ui {

class ToolTip {
public:
    ToolTip() = default;
    ToolTip(const ToolTip&) = delete;
    ToolTip& operator=(const ToolTip&) = delete;
    ~ToolTip() {
        if (tip_ != nullptr)
            DestroyWindow(tip_);
    }

    void Attach(HWND control) {
        control_ = control;
        tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, control, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        TOOLINFOW info = Info();
        SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
        // Paths are long: let the hint wrap at a readable width instead of running off the screen.
        SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, kMaxWidth);
    }
    void SetText(const std::wstring& text) {
        text_ = text;
        TOOLINFOW info = Info();
        SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
    }
    const std::wstring& Text() const { return text_; }

private:
    static constexpr int kMaxWidth = 600;
    TOOLINFOW Info() {
        TOOLINFOW info{};
        info.cbSize = sizeof(info);
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = control_;
        info.uId = reinterpret_cast<UINT_PTR>(control_);
        info.lpszText = const_cast<wchar_t*>(text_.c_str());
        return info;
    }
    HWND control_ = nullptr;
    HWND tip_ = nullptr;
    std::wstring text_;
};

} // namespace tarvik::ui
