// A window that shows a bitmap and reports mouse moves over it (the main window's banner).
#pragma once

#include "ui/window.h"

#include <functional>

namespace tarvik::ui {

class PictureBox : public Window {
public:
    // The picture is stretched over `bounds` (drawn for 96 DPI, it grows with the layout).
    void Create(Window& parent, RECT bounds, HBITMAP picture);
    std::function<void(WPARAM keys, POINT at)> onMouseMove;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HBITMAP picture_ = nullptr;
};

} // namespace tarvik::ui
