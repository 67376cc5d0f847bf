#include "ui/control.h"

#include "ui/application.h"
#include "ui/fonts.h"
#include "ui/window.h"

#include <algorithm>
#include <vector>

namespace tarvik::ui {

Control::~Control() {
    if (auto links = links_.lock())
        std::erase_if(links->controls, [this](const auto& entry) { return entry.second == this; });
}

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

void Control::CreateControl(Window& parent, const wchar_t* className, DWORD style, DWORD exStyle, RECT bounds,
                            const std::wstring& text) {
    WindowLinks& links = *parent.links_;
    // Ids only keep siblings distinct (dialog navigation wants that); nothing dispatches on them.
    const int id = links.nextControlId++;
    hwnd_ =
        CreateWindowExW(exStyle, className, text.c_str(), style | WS_CHILD, bounds.left, bounds.top,
                        bounds.right - bounds.left, bounds.bottom - bounds.top, parent.Hwnd(),
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Application::Instance().Module(), nullptr);
    SetFont(DefaultFont());
    links.controls.emplace_back(hwnd_, this);
    links_ = parent.links_;
}

} // namespace tarvik::ui
