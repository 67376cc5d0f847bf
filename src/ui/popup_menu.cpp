#include "ui/popup_menu.h"

namespace tarvik::ui {

std::wstring PopupMenu::Caption(UINT id) const {
    wchar_t buffer[256] = {};
    GetMenuStringW(menu_, id, buffer, 256, MF_BYCOMMAND);
    return buffer;
}

void PopupMenu::Popup() const {
    if (onPopup) {
        auto prepare = onPopup;
        prepare();
    }
    const HWND owner = owner_.Hwnd();
    POINT at{};
    GetCursorPos(&at);
    // Without the foreground the menu would not close when the user clicks elsewhere.
    SetForegroundWindow(owner);
    TrackPopupMenu(menu_, TPM_RIGHTBUTTON, at.x, at.y, 0, owner, nullptr);
    PostMessageW(owner, WM_NULL, 0, 0);
}

} // namespace tarvik::ui
