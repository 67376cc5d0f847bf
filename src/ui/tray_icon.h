// The notification-area icon with its balloon: the program's way of telling the user things while hidden.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace tarvik::ui {

class TrayIcon {
public:
    ~TrayIcon() { Remove(); }
    // Messages of the icon reach `owner` as `callbackMessage` with the mouse message in lParam.
    void Add(HWND owner, UINT callbackMessage, HICON icon, const std::wstring& tip);
    void SetIcon(HICON icon);
    void ShowBalloon(const std::wstring& title, const std::wstring& text);
    void Remove();
    bool Present() const { return added_; }
    const std::wstring& BalloonTitle() const { return balloonTitle_; }
    const std::wstring& BalloonText() const { return balloonText_; }

private:
    NOTIFYICONDATAW Data() const;
    HWND owner_ = nullptr;
    UINT callbackMessage_ = 0;
    HICON icon_ = nullptr;
    std::wstring tip_;
    bool added_ = false;
    std::wstring balloonTitle_;
    std::wstring balloonText_;
};

} // namespace tarvik::ui
