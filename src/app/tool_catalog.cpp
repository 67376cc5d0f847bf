#include "app/tool_catalog.h"

#include "app/coming_soon_window.h"
#include "app/tool_tree.h"
#include "tools/cleanup/TfrmCleanTemp.h"
#include "tools/malware/TFrmKillerSet.h"
#include "tools/malware/TFrmPlugScan.h"
#include "tools/malware/TfrmVKiller.h"
#include "tools/network/TFrmJinCheng.h"
#include "tools/network/TfrmLocalConn.h"
#include "tools/system/TfrmNetshare.h"
#include "tools/system/TfrmRegRun.h"
#include "tools/system/TfrmSvc.h"
#include "tools/tool_classes.h"
#include "tools/tracking/TfrmMon.h"

#include <vector>

namespace tarvik::app {
namespace {

// Windows without a node of their own in the tree.
struct ExtraWindow {
    std::wstring_view className;
    std::wstring_view title;
};
constexpr ExtraWindow kExtraWindows[] = {{tools::kTfrmIndex, L"欢迎使用 Tarvik"}};

std::wstring TitleOf(std::wstring_view className) {
    for (const auto& node : ToolTree())
        if (node.toolClass == className)
            return std::wstring(node.text);
    for (const auto& extra : kExtraWindows)
        if (extra.className == className)
            return std::wstring(extra.title);
    return std::wstring(className);
}

template <typename Tool> std::unique_ptr<ui::ToolWindow> Make() {
    return std::make_unique<Tool>();
}

struct BuiltTool {
    std::wstring_view className;
    std::unique_ptr<ui::ToolWindow> (*create)();
};

// The tools that exist: every other class gets the window that says it is coming.
const std::vector<BuiltTool>& BuiltTools() {
    static const std::vector<BuiltTool> tools = {
        {tools::kTfrmRegRun, &Make<system::TfrmRegRun>},        {tools::kTfrmSvc, &Make<system::TfrmSvc>},
        {tools::kTfrmNetshare, &Make<system::TfrmNetshare>},    {tools::kTFrmKillerSet, &Make<malware::TFrmKillerSet>},
        {tools::kTfrmVKiller, &Make<malware::TfrmVKiller>},     {tools::kTfrmCleanTemp, &Make<cleanup::TfrmCleanTemp>},
        {tools::kTFrmPlugScan, &Make<malware::TFrmPlugScan>},   {tools::kTFrmJinCheng, &Make<network::TFrmJinCheng>},
        {tools::kTfrmLocalConn, &Make<network::TfrmLocalConn>}, {tools::kTfrmMon, &Make<tracking::TfrmMon>},
    };
    return tools;
}

} // namespace

std::unique_ptr<ui::ToolWindow> CreateToolWindow(std::wstring_view className) {
    for (const auto& tool : BuiltTools())
        if (tool.className == className)
            return tool.create();
    return std::make_unique<ComingSoonWindow>(std::wstring(className), TitleOf(className));
}

} // namespace tarvik::app
