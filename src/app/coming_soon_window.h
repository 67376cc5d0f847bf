// The window of a tool that Tarvik does not offer yet: its name and a short note, nothing else.
#pragma once

#include "ui/simple_controls.h"
#include "ui/tool_window.h"

namespace tarvik::app {

class ComingSoonWindow : public ui::ToolWindow {
public:
    ComingSoonWindow(std::wstring className, std::wstring title);

protected:
    void BuildControls() override;
    void FormResize(int width, int height) override;

private:
    std::wstring title_;
    ui::Label heading_;
    ui::Label note_;
};

} // namespace tarvik::app
