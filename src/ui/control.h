// Base of the thin wrappers over common controls: a non-owning HWND (the parent destroys its children).
#pragma once

#include <windows.h>

#include <string>

namespace tarvik::ui {

class Control {
public:
    HWND Hwnd() const { return hwnd_; }
    int Id() const { return GetDlgCtrlID(hwnd_); }
    void SetFont(HFONT font) { SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }
    void Move(RECT r) { MoveWindow(hwnd_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE); }
    void Show(bool visible) { ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE); }
    bool Visible() const { return IsWindowVisible(hwnd_) != FALSE; }
    void Enable(bool enabled) { EnableWindow(hwnd_, enabled ? TRUE : FALSE); }
    bool Enabled() const { return IsWindowEnabled(hwnd_) != FALSE; }
    void SetText(const std::wstring& text) { SetWindowTextW(hwnd_, text.c_str()); }
    std::wstring Text() const;
    RECT Bounds() const; // in the parent's client coordinates

protected:
    void CreateControl(const wchar_t* className, DWORD style, DWORD exStyle, RECT bounds, HWND parent, int id,
                       const std::wstring& text = L"");
    HWND hwnd_ = nullptr;
};

// Rectangle from position and size, as designs give them.
inline RECT Rect(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

} // namespace tarvik::ui
