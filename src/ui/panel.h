// A plain white container window (the host of the tool windows).
#pragma once

#include "ui/window.h"

namespace tarvik::ui {

class Panel : public Window {
public:
    void Create(Window& parent, RECT bounds) {
        CreateWin(L"TarvikPanel", WS_EX_CONTROLPARENT, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, L"", bounds,
                  parent.Hwnd(), static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
};

} // namespace tarvik::ui
