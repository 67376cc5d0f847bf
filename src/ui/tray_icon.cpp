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

void TrayIcon::Add(HWND owner, UINT callbackMessage, HICON icon, const std::wstring& tip) {
    owner_ = owner;
    callbackMessage_ = callbackMessage;
    icon_ = icon;
    tip_ = tip;
    NOTIFYICONDATAW data = Data();
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = callbackMessage;
    data.hIcon = icon;
    lstrcpynW(data.szTip, tip.c_str(), ARRAYSIZE(data.szTip));
    Shell_NotifyIconW(NIM_ADD, &data);
    // Present even where no notification area answers: the balloon texts are still kept.
    added_ = true;
}

void TrayIcon::SetIcon(HICON icon) {
    icon_ = icon;
    if (!added_)
        return;
    NOTIFYICONDATAW data = Data();
    data.uFlags = NIF_ICON;
    data.hIcon = icon;
    Shell_NotifyIconW(NIM_MODIFY, &data);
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
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

void TrayIcon::Remove() {
    if (!added_)
        return;
    NOTIFYICONDATAW data = Data();
    Shell_NotifyIconW(NIM_DELETE, &data);
    added_ = false;
}

} // namespace tarvik::ui
