// The system's web browser control, embedded in one of our windows through OLE in-place activation. Where
// the system has no usable browser component, Create fails and the window shows something else instead.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

struct IOleInPlaceActiveObject;

namespace tarvik::ui {

class WebBrowser {
public:
    WebBrowser();
    ~WebBrowser();
    WebBrowser(const WebBrowser&) = delete;
    WebBrowser& operator=(const WebBrowser&) = delete;

    // Creates and in-place activates the control in `parent`, over `bounds`; false (and nothing created)
    // when the system has no browser control or no HTML engine for it to draw pages with.
    bool Create(HWND parent, RECT bounds);
    bool Exists() const;
    // The control's window (the one keyboard messages go to), null without a control.
    HWND Hwnd() const;
    void Move(RECT bounds);
    bool Navigate(const std::wstring& url);
    // True while the control loads a page.
    bool Busy() const;
    // The browser's in-place active object (for keyboard accelerators), asked of its application object
    // on first need and kept; null when it has none.
    IOleInPlaceActiveObject* InPlaceActiveObject();

private:
    class Site;
    std::unique_ptr<Site> site_;
};

} // namespace tarvik::ui
