// The fixed tool tree of the main window: every node with its level, hover description and action.
#pragma once

#include <span>
#include <string_view>

namespace tarvik::app {

enum class NodeAction {
    None,       // root and groups
    OpenTool,   // host the tool window of `toolClass`
    RemoteHelp, // a message box: the feature is not offered yet
    HelpLink,   // open the help forum page
};

struct ToolNode {
    int level;
    std::wstring_view text;
    std::wstring_view description;
    NodeAction action;
    std::wstring_view toolClass;
};

// Nodes in flat (depth-first) order: one root, four groups, twenty tools.
std::span<const ToolNode> ToolTree();

// The hover description of a text, matched at any level (empty when the text has none).
std::wstring_view DescriptionOf(std::wstring_view text);

// The tool (level 2) node of a text, or null.
const ToolNode* ToolByText(std::wstring_view text);

} // namespace tarvik::app
