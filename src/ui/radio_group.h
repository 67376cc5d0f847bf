// A captioned frame of radio buttons of which at most one is chosen (none at first).
#pragma once

#include "ui/control.h"
#include "ui/fonts.h"

#include <string>
#include <vector>

namespace tarvik::ui {

class RadioGroup {
public:
    // The buttons get the ids firstId, firstId + 1, ... and are laid out side by side inside the frame.
    void Create(HWND parent, int firstId, RECT bounds, const std::wstring& caption,
                const std::vector<std::wstring>& items) {
        // A transparent frame: the parent's background shows inside it, not the button face.
        frame_ = CreateChild(parent, L"BUTTON", WS_VISIBLE | BS_GROUPBOX, bounds, 0, caption, WS_EX_TRANSPARENT);
        const int width =
            (bounds.right - bounds.left - 2 * kPadding) / static_cast<int>(items.empty() ? 1 : items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            const int left = bounds.left + kPadding + static_cast<int>(i) * width;
            const DWORD style = WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0);
            buttons_.push_back(CreateChild(parent, L"BUTTON", style,
                                           {left, bounds.top + kCaptionHeight, left + width - kPadding,
                                            bounds.top + kCaptionHeight + kButtonHeight},
                                           firstId + static_cast<int>(i), items[i]));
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

    static HWND CreateChild(HWND parent, const wchar_t* className, DWORD style, RECT r, int id,
                            const std::wstring& text, DWORD exStyle = 0) {
        HWND child =
            CreateWindowExW(exStyle, className, text.c_str(), style | WS_CHILD, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultFont()), TRUE);
        return child;
    }
    HWND frame_ = nullptr;
    std::vector<HWND> buttons_;
};

} // namespace tarvik::ui
