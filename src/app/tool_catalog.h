// Creates the tool window of a class name. Tools that are not built yet get a window that says so,
// so every node of the tree is hosted the same way.
#pragma once

#include "tools/personal/personal_links.h"
#include "ui/tool_window.h"

#include <memory>
#include <string_view>

namespace tarvik::app {

// What the main window lends the tools it hosts.
struct ToolContext {
    personal::PersonalLinks personal;
};

std::unique_ptr<ui::ToolWindow> CreateToolWindow(std::wstring_view className, const ToolContext& context = {});

} // namespace tarvik::app
