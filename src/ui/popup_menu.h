// A pop-up menu: items by command id, check marks, shown at the cursor.
#pragma once

#include <windows.h>

#include <string>

namespace tarvik::ui {

class PopupMenu {
public:
    PopupMenu() : menu_(CreatePopupMenu()) {}
    ~PopupMenu() { DestroyMenu(menu_); }
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    HMENU Handle() const { return menu_; }
    void Add(UINT id, const std::wstring& caption) { AppendMenuW(menu_, MF_STRING, id, caption.c_str()); }
    void AddSeparator() { AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr); }
    void SetChecked(UINT id, bool checked) {
        CheckMenuItem(menu_, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
    }
    bool Checked(UINT id) const { return (GetMenuState(menu_, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
    std::wstring Caption(UINT id) const;
    // Shows the menu at the cursor; the chosen command reaches `owner` as WM_COMMAND.
    void Popup(HWND owner) const;

private:
    HMENU menu_;
};

} // namespace tarvik::ui
