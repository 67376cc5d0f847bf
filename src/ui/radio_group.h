// A captioned frame of radio buttons of which at most one is chosen (none at first).
#pragma once

#include "ui/control.h"
#include "ui/fonts.h"
#include "ui/metrics.h"
#include "ui/window.h"

#include <string>
#include <vector>

namespace tarvik::ui {

class RadioGroup {
public:
    // The buttons are laid out side by side inside the frame; nothing calls back, the window reads the choice.
    void Create(Window& parent, RECT bounds, const std::wstring& caption, const std::vector<std::wstring>& items) {
        // A transparent frame: the parent's background shows inside it, not the button face.
        frame_ = CreateChild(parent.Hwnd(), L"BUTTON", WS_VISIBLE | BS_GROUPBOX, bounds, caption, WS_EX_TRANSPARENT);
        const int padding = Scale(kPadding);
        const int width =
            (bounds.right - bounds.left - 2 * padding) / static_cast<int>(items.empty() ? 1 : items.size());
        const int top = bounds.top + Scale(kCaptionHeight);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const int left = bounds.left + padding + static_cast<int>(i) * width;
            const DWORD style = WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0);
            buttons_.push_back(CreateChild(parent.Hwnd(), L"BUTTON", style,
                                           {left, top, left + width - padding, top + Scale(kButtonHeight)}, items[i]));
        }
    }
    // The chosen button's index, or -1.
    int ItemIndex() const {
        for (std::size_t i = 0; i < buttons_.size(); ++i)
            if (SendMessageW(buttons_[i], BM_GETCHECK, 0, 0) == BST_CHECKED)
                return static_cast<int>(i);
        return -1;
    }
    void SetItemIndex(int index) {
        for (std::size_t i = 0; i < buttons_.size(); ++i)
            SendMessageW(buttons_[i], BM_SETCHECK, static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    HWND Frame() const { return frame_; }

private:
    static constexpr int kPadding = 10;
    static constexpr int kCaptionHeight = 18;
    static constexpr int kButtonHeight = 20;

    static HWND CreateChild(HWND parent, const wchar_t* className, DWORD style, RECT r, const std::wstring& text,
                            DWORD exStyle = 0) {
        HWND child = CreateWindowExW(exStyle, className, text.c_str(), style | WS_CHILD, r.left, r.top,
                                     r.right - r.left, r.bottom - r.top, parent, nullptr,
                                     reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultFont()), TRUE);
        return child;
    }
    HWND frame_ = nullptr;
    std::vector<HWND> buttons_;
};

} // namespace tarvik::ui
