// Base of our own window classes: registers the class by name and dispatches messages to a virtual handler.
#pragma once

#include <windows.h>

#include <string>

namespace tarvik::ui {

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND Hwnd() const { return hwnd_; }
    void Show(bool visible);
    bool Visible() const { return hwnd_ != nullptr && IsWindowVisible(hwnd_) != FALSE; }
    void SetText(const std::wstring& text) { SetWindowTextW(hwnd_, text.c_str()); }
    std::wstring Text() const;
    void Destroy();

protected:
    // Registers `className` once (background brush and icon optional) and creates the window.
    void CreateWin(const wchar_t* className, DWORD exStyle, DWORD style, const std::wstring& title, RECT bounds,
                   HWND parent, HBRUSH background = nullptr, HICON icon = nullptr);
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam);
    // Called when the window has just been destroyed (its HWND is gone).
    virtual void Destroyed() {}

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND hwnd_ = nullptr;
};

} // namespace tarvik::ui
