// Base of the thin wrappers over common controls: a non-owning HWND (the parent destroys its children), the
// default font set once at creation, and the notifications its parent window routes back to it.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarvik::ui {

class Window;
struct WindowLinks;

class Control {
public:
    Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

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
    // Creates the control as a child of `parent` (which then routes the control's notifications here) with
    // the default font.
    void CreateControl(Window& parent, const wchar_t* className, DWORD style, DWORD exStyle, RECT bounds,
                       const std::wstring& text = L"");

    // What the parent routes here; true (or a result) when the control acted on it.
    virtual bool OnCommand(int code) { return false; }
    virtual std::optional<LRESULT> OnNotify(NMHDR& header) { return std::nullopt; }
    virtual bool OnDrawItem(const DRAWITEMSTRUCT& item) { return false; }
    virtual bool OnContextMenu() { return false; }

    // Runs a handler through a copy, so a handler that replaces itself (or frees the window) is safe.
    template <typename... Args> static bool Fire(const std::function<void(Args...)>& handler, Args... args) {
        if (!handler)
            return false;
        auto copy = handler;
        copy(args...);
        return true;
    }

    HWND hwnd_ = nullptr;

private:
    friend class Window;
    std::weak_ptr<WindowLinks> links_;
};

// Rectangle from position and size, as designs give them.
inline RECT Rect(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}

} // namespace tarvik::ui
