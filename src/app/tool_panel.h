// The right-hand panel of the main window and the tool windows it hosts: at most one window per tool class,
// created on first use from the catalogue, filling the panel, the chosen one in front. Choosing another tool
// hides the current one (never the update window) but never frees it, so every tool keeps its contents and
// its running work.
#pragma once

#include "app/tool_catalog.h"
#include "ui/panel.h"
#include "ui/tool_window.h"

#include <memory>
#include <string_view>
#include <vector>

namespace tarvik::app {

class ToolPanel {
public:
    void Create(ui::Window& parent, RECT bounds);
    // What the windows created from now on are lent (the main window's task runner and game password).
    void SetContext(ToolContext context) { context_ = std::move(context); }
    HWND Hwnd() const { return panel_.Hwnd(); }
    // Moves the panel; the hosted windows fill it again.
    void Move(RECT bounds);

    // Hosts the tool window of `className` (creating it on first use) and shows it when `visible`; returns it.
    ui::ToolWindow* Load(std::wstring_view className, bool visible);
    // The tool window loaded last (the one in front when it was loaded visible).
    ui::ToolWindow* Current() const { return current_; }
    // Frees every tool window (their workers stop with them).
    void Clear();

private:
    ui::ToolWindow* Find(HWND form) const;

    ui::Panel panel_;
    ToolContext context_;
    std::vector<std::unique_ptr<ui::ToolWindow>> tools_;
    ui::ToolWindow* current_ = nullptr;
};

} // namespace tarvik::app
