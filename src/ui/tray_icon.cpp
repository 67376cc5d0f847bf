#include "ui/tray_icon.h"

#include <shellapi.h>

namespace tarvik::ui {
namespace {
constexpr UINT kIconId = 1;
}

NOTIFYICONDATAW TrayIcon::Data() const {
    NOTIFYICONDATAW data{};
    // The size every system from Windows 2000 on knows, balloons included.
    data.cbSize = NOTIFYICONDATAW_V2_SIZE;
    data.hWnd = owner_;
    data.uID = kIconId;
    return data;
}

bool TrayIcon::Add(HWND owner, UINT callbackMessage, HICON icon, const std::wstring& tip) {
    owner_ = owner;
    callbackMessage_ = callbackMessage;
    icon_ = icon;
    tip_ = tip;
    // Present even where no notification area answers: the balloon texts are still kept.
    added_ = true;
    return AddAgain();
}

bool TrayIcon::AddAgain() {
    if (!added_)
        return false;
    NOTIFYICONDATAW data = Data();
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = callbackMessage_;
    data.hIcon = icon_;
    lstrcpynW(data.szTip, tip_.c_str(), ARRAYSIZE(data.szTip));
    // An icon the area still holds (a retry after a slow answer) is refused as a duplicate: replace it.
    if (shown_)
        notify(NIM_DELETE, &data);
    shown_ = notify(NIM_ADD, &data) != FALSE;
    return shown_;
}

void TrayIcon::SetIcon(HICON icon) {
    icon_ = icon;
    if (!added_)
        return;
    NOTIFYICONDATAW data = Data();
    data.uFlags = NIF_ICON;
    data.hIcon = icon;
    notify(NIM_MODIFY, &data);
}

void TrayIcon::ShowBalloon(const std::wstring& title, const std::wstring& text) {
    balloonTitle_ = title;
    balloonText_ = text;
    if (!added_)
        return;
    NOTIFYICONDATAW data = Data();
    data.uFlags = NIF_INFO;
    data.dwInfoFlags = NIIF_INFO;
    lstrcpynW(data.szInfoTitle, title.c_str(), ARRAYSIZE(data.szInfoTitle));
    lstrcpynW(data.szInfo, text.c_str(), ARRAYSIZE(data.szInfo));
    notify(NIM_MODIFY, &data);
}

void TrayIcon::Remove() {
    if (!added_)
        return;
    NOTIFYICONDATAW data = Data();
    notify(NIM_DELETE, &data);
    added_ = false;
    shown_ = false;
}

} // namespace tarvik::ui
