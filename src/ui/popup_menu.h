// A pop-up menu of a window: items by command id, each with the handler that runs when it is chosen (or when
// a WM_COMMAND with its id reaches the window by other means), check marks, shown at the cursor.
#pragma once

#include "ui/window.h"

#include <windows.h>

#include <functional>
#include <string>

namespace tarvik::ui {

class PopupMenu {
public:
    explicit PopupMenu(Window& owner) : owner_(owner), menu_(CreatePopupMenu()) {}
    ~PopupMenu() { DestroyMenu(menu_); }
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    HMENU Handle() const { return menu_; }
    void Add(UINT id, const std::wstring& caption, std::function<void()> onClick) {
        AppendMenuW(menu_, MF_STRING, id, caption.c_str());
        owner_.OnCommand(id, std::move(onClick));
    }
    void AddSeparator() { AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr); }
    void SetChecked(UINT id, bool checked) {
        CheckMenuItem(menu_, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
    }
    bool Checked(UINT id) const { return (GetMenuState(menu_, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
    void SetEnabled(UINT id, bool enabled) {
        EnableMenuItem(menu_, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    }
    bool Enabled(UINT id) const { return (GetMenuState(menu_, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0; }
    std::wstring Caption(UINT id) const;
    // Shows the menu at the cursor, after onPopup has had its say; the chosen item's handler runs.
    void Popup() const;
    std::function<void()> onPopup;

private:
    Window& owner_;
    HMENU menu_;
};

} // namespace tarvik::ui
