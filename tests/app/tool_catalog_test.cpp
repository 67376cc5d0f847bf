// The catalogue behind the tree: every tool node opens its own tool's window under the node's class name; only
// a class the catalogue does not know gets the window that says the tool is coming.
#include "app/TAboutBox.h"
#include "app/TfrmIndex.h"
#include "app/TfrmUpdate.h"
#include "app/coming_soon_window.h"
#include "app/tool_catalog.h"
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

#include <gtest/gtest.h>

#include <string>

using namespace tarvik;

namespace {

template <typename Tool> bool Is(const ui::ToolWindow* window) {
    return dynamic_cast<const Tool*>(window) != nullptr;
}

struct BuiltTool {
    const wchar_t* className;
    bool (*is)(const ui::ToolWindow*);
};

constexpr BuiltTool kBuilt[] = {
    {tools::kTfrmCleanTemp, &Is<cleanup::TfrmCleanTemp>},
    {tools::kTFrmPlugScan, &Is<malware::TFrmPlugScan>},
    {tools::kTFrmKillerSet, &Is<malware::TFrmKillerSet>},
    {tools::kTfrmVKiller, &Is<malware::TfrmVKiller>},
    {tools::kTFrmJinCheng, &Is<network::TFrmJinCheng>},
    {tools::kTfrmLocalConn, &Is<network::TfrmLocalConn>},
    {tools::kTfrmRegRun, &Is<system::TfrmRegRun>},
    {tools::kTfrmSvc, &Is<system::TfrmSvc>},
    {tools::kTfrmNetshare, &Is<system::TfrmNetshare>},
    {tools::kTfrmDelFile, &Is<malware::TfrmDelFile>},
    {tools::kTfrmDrvBack, &Is<drivers::TfrmDrvBack>},
    {tools::kTfrmHotFix, &Is<patches::TfrmHotFix>},
    {tools::kTfrmOneKey, &Is<cleanup::TfrmOneKey>},
    {tools::kTfrmAutoTask, &Is<personal::TfrmAutoTask>},
    {tools::kTfrmGameProtect, &Is<personal::TfrmGameProtect>},
    {tools::kTfrmIndex, &Is<app::TfrmIndex>},
    {tools::kTfrmUpdate, &Is<app::TfrmUpdate>},
    {tools::kTAboutBox, &Is<app::TAboutBox>},
    {tools::kTfrmMon, &Is<tracking::TfrmMon>},
};

const BuiltTool* FindBuilt(std::wstring_view className) {
    for (const auto& tool : kBuilt)
        if (className == tool.className)
            return &tool;
    return nullptr;
}

std::string Narrow(std::wstring_view text) {
    return std::string(text.begin(), text.end());
}

TEST(ToolCatalog, EveryBuiltToolOpensAsItsOwnWindowClass) {
    for (const auto& tool : kBuilt) {
        const auto window = app::CreateToolWindow(tool.className);
        const std::string name = Narrow(tool.className);
        ASSERT_NE(window, nullptr) << name;
        EXPECT_TRUE(tool.is(window.get())) << name;
        EXPECT_EQ(window->ClassName(), tool.className) << name;
    }
}

// No node of the tree is left to the placeholder: each opens its own tool's window.
TEST(ToolCatalog, EveryToolNodeOpensItsOwnWindow) {
    for (const app::ToolNode& node : app::ToolTree()) {
        if (node.action != app::NodeAction::OpenTool)
            continue;
        const std::string name = Narrow(node.toolClass);
        const auto window = app::CreateToolWindow(node.toolClass);
        ASSERT_NE(window, nullptr) << name;
        EXPECT_EQ(dynamic_cast<app::ComingSoonWindow*>(window.get()), nullptr) << name;
        EXPECT_EQ(window->ClassName(), node.toolClass) << name;
        const BuiltTool* built = FindBuilt(node.toolClass);
        ASSERT_NE(built, nullptr) << name;
        EXPECT_TRUE(built->is(window.get())) << name;
    }
}

// A class the catalogue does not know still gets a window, the placeholder, under the name asked for.
TEST(ToolCatalog, AnUnknownClassOpensThePlaceholderUnderItsName) {
    const auto window = app::CreateToolWindow(L"TfrmNotYetBuilt");
    ASSERT_NE(window, nullptr);
    EXPECT_NE(dynamic_cast<app::ComingSoonWindow*>(window.get()), nullptr);
    EXPECT_EQ(window->ClassName(), L"TfrmNotYetBuilt");
}

// The home page is the one window without a node: the main window hosts it whenever it is shown.
TEST(ToolCatalog, EveryBuiltToolHasATreeNode) {
    for (const auto& tool : kBuilt) {
        if (tool.className == std::wstring_view(tools::kTfrmIndex))
            continue;
        bool found = false;
        for (const app::ToolNode& node : app::ToolTree())
            found = found || node.toolClass == tool.className;
        EXPECT_TRUE(found) << Narrow(tool.className);
    }
}

} // namespace
