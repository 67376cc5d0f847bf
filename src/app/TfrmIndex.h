// The home page: the maker's page "/info/softs.htm" in the system's web browser control, brought to the front
// every time the main window is shown. Its message hook lets the page take Tab and the keyboard shortcuts of
// a browser. Where the system has no browser component, a short text with the page's address stands in.
#pragma once

#include "ui/link_label.h"
#include "ui/simple_controls.h"
#include "ui/tool_window.h"
#include "ui/web_browser.h"

#include <string>

namespace tarvik::app {

class TfrmIndex : public ui::ToolWindow {
public:
    TfrmIndex();
    ~TfrmIndex() override;

    // The page the home page shows.
    static std::wstring HomePageUrl();

    ui::WebBrowser& wb1() { return wb1_; }
    // The stand-in when there is no browser.
    const ui::Label& FallbackText() const { return lblFallback_; }
    ui::LinkLabel& FallbackLink() { return lblAddress_; }

    // The application's message hook: true when the browser took the message.
    bool ApplicationMessage(MSG& message);

protected:
    void BuildControls() override;
    void FormResize(int width, int height) override;

private:
    void FormCreate();

    ui::WebBrowser wb1_;
    ui::Label lblHeading_;
    ui::Label lblFallback_;
    ui::LinkLabel lblAddress_;
};

} // namespace tarvik::app
