#include "ui/control.h"

#include "ui/application.h"

#include <vector>

namespace tarvik::ui {

std::wstring Control::Text() const {
    std::vector<wchar_t> buffer(static_cast<std::size_t>(GetWindowTextLengthW(hwnd_)) + 1);
    GetWindowTextW(hwnd_, buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}

RECT Control::Bounds() const {
    RECT r{};
    GetWindowRect(hwnd_, &r);
    MapWindowPoints(nullptr, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void Control::CreateControl(const wchar_t* className, DWORD style, DWORD exStyle, RECT bounds, HWND parent, int id,
                            const std::wstring& text) {
    hwnd_ = CreateWindowExW(exStyle, className, text.c_str(), style | WS_CHILD, bounds.left, bounds.top,
                            bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Application::Instance().Module(),
                            nullptr);
}

} // namespace tarvik::ui
