// Thin wrapper over the status-bar common control.
#pragma once

#include "ui/control.h"

#include <functional>
#include <string>
#include <vector>

namespace tarvik::ui {

class StatusBar : public Control {
public:
    void Create(Window& parent);
    // Widths of the panels; the last panel reaches the right edge.
    void SetPanels(const std::vector<int>& widths);
    void SetPanelText(int panel, const std::wstring& text, bool rightAligned = false);
    void SetPanelOwnerDrawn(int panel);
    bool IsPanelOwnerDrawn(int panel) const;
    std::wstring PanelText(int panel) const;
    RECT PanelRect(int panel) const;
    void SetMinHeight(int height);
    // A plain background of `color` on every system: a visual style would draw its own and ignore it.
    void SetBackground(COLORREF color);
    void Resize() { SendMessageW(hwnd_, WM_SIZE, 0, 0); }

    // An owner-drawn panel is to be drawn in `rect` (the bar's client coordinates).
    std::function<void(int panel, RECT rect)> onDrawPanel;

protected:
    bool OnDrawItem(const DRAWITEMSTRUCT& item) override {
        return Fire(onDrawPanel, static_cast<int>(item.itemID), item.rcItem);
    }
};

} // namespace tarvik::ui
