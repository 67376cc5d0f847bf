#include "app/tool_catalog.h"

#include "app/TAboutBox.h"
#include "app/TfrmIndex.h"
#include "app/TfrmUpdate.h"
#include "app/coming_soon_window.h"
#include "app/tool_tree.h"
#include "tools/cleanup/TfrmCleanTemp.h"
#include "tools/cleanup/TfrmOneKey.h"
#include "tools/drivers/TfrmDrvBack.h"
#include "tools/malware/TFrmKillerSet.h"
#include "tools/malware/TFrmPlugScan.h"
#include "tools/malware/TfrmDelFile.h"
#include "tools/malware/TfrmVKiller.h"
#include "tools/network/TFrmJinCheng.h"
#include "tools/network/TfrmLocalConn.h"
#include "tools/patches/TfrmHotFix.h"
#include "tools/personal/TfrmAutoTask.h"
#include "tools/personal/TfrmGameProtect.h"
#include "tools/system/TfrmNetshare.h"
#include "tools/system/TfrmRegRun.h"
#include "tools/system/TfrmSvc.h"
#include "tools/tool_classes.h"
#include "tools/tracking/TfrmMon.h"

#include <vector>

namespace tarvik::app {
namespace {

std::wstring TitleOf(std::wstring_view className) {
    for (const auto& node : ToolTree())
        if (node.toolClass == className)
            return std::wstring(node.text);
    return std::wstring(className);
}

template <typename Tool> std::unique_ptr<ui::ToolWindow> Make(const ToolContext&) {
    return std::make_unique<Tool>();
}

// The personal tools work on the main window's task runner and game password.
template <typename Tool> std::unique_ptr<ui::ToolWindow> MakePersonal(const ToolContext& context) {
    return std::make_unique<Tool>(context.personal);
}

struct BuiltTool {
    std::wstring_view className;
    std::unique_ptr<ui::ToolWindow> (*create)(const ToolContext& context);
};

// The tools that exist: every other class gets the window that says it is coming.
const std::vector<BuiltTool>& BuiltTools() {
    static const std::vector<BuiltTool> tools = {
        {tools::kTfrmRegRun, &Make<system::TfrmRegRun>},
        {tools::kTfrmSvc, &Make<system::TfrmSvc>},
        {tools::kTfrmNetshare, &Make<system::TfrmNetshare>},
        {tools::kTFrmKillerSet, &Make<malware::TFrmKillerSet>},
        {tools::kTfrmVKiller, &Make<malware::TfrmVKiller>},
        {tools::kTfrmCleanTemp, &Make<cleanup::TfrmCleanTemp>},
        {tools::kTFrmPlugScan, &Make<malware::TFrmPlugScan>},
        {tools::kTFrmJinCheng, &Make<network::TFrmJinCheng>},
        {tools::kTfrmLocalConn, &Make<network::TfrmLocalConn>},
        {tools::kTfrmDelFile, &Make<malware::TfrmDelFile>},
        {tools::kTfrmDrvBack, &Make<drivers::TfrmDrvBack>},
        {tools::kTfrmHotFix, &Make<patches::TfrmHotFix>},
        {tools::kTfrmOneKey, &Make<cleanup::TfrmOneKey>},
        {tools::kTfrmAutoTask, &MakePersonal<personal::TfrmAutoTask>},
        {tools::kTfrmGameProtect, &MakePersonal<personal::TfrmGameProtect>},
        {tools::kTfrmIndex, &Make<TfrmIndex>},
        {tools::kTfrmUpdate, &Make<TfrmUpdate>},
        {tools::kTAboutBox, &Make<TAboutBox>},
        {tools::kTfrmMon, &Make<tracking::TfrmMon>},
    };
    return tools;
}

} // namespace

std::unique_ptr<ui::ToolWindow> CreateToolWindow(std::wstring_view className, const ToolContext& context) {
    for (const auto& tool : BuiltTools())
        if (tool.className == className)
            return tool.create(context);
    return std::make_unique<ComingSoonWindow>(std::wstring(className), TitleOf(className));
}

} // namespace tarvik::app
