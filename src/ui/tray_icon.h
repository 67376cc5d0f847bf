// The notification-area icon with its balloon: the program's way of telling the user things while hidden.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <functional>
#include <string>

namespace tarvik::ui {

class TrayIcon {
public:
    ~TrayIcon() { Remove(); }
    // Messages of the icon reach `owner` as `callbackMessage` with the mouse message in lParam. Returns
    // whether the notification area took the icon (at logon it may not be there yet).
    bool Add(HWND owner, UINT callbackMessage, HICON icon, const std::wstring& tip);
    // Adds the icon again as last added: after Explorer restarted ("TaskbarCreated") its new notification
    // area is empty, and after a failed Add. Returns whether it was taken.
    bool AddAgain();
    bool Shown() const { return shown_; }
    void SetIcon(HICON icon);
    void ShowBalloon(const std::wstring& title, const std::wstring& text);
    void Remove();
    bool Present() const { return added_; }

    // How the icon reaches the notification area: Shell_NotifyIconW, or a test's recorder.
    std::function<BOOL(DWORD, NOTIFYICONDATAW*)> notify = [](DWORD message, NOTIFYICONDATAW* data) {
        return Shell_NotifyIconW(message, data);
    };
    const std::wstring& BalloonTitle() const { return balloonTitle_; }
    const std::wstring& BalloonText() const { return balloonText_; }

private:
    NOTIFYICONDATAW Data() const;
    HWND owner_ = nullptr;
    UINT callbackMessage_ = 0;
    HICON icon_ = nullptr;
    std::wstring tip_;
    bool added_ = false;
    bool shown_ = false;
    std::wstring balloonTitle_;
    std::wstring balloonText_;
};

} // namespace tarvik::ui
