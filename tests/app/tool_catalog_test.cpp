// The catalogue behind the tree: every tool that exists opens as its own window class, every other tool node
// as the window that says the tool is coming, each under the class name of its tree node.
#include "app/coming_soon_window.h"
#include "app/tool_catalog.h"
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
    {tools::kTfrmCleanTemp, &Is<cleanup::TfrmCleanTemp>}, {tools::kTFrmPlugScan, &Is<malware::TFrmPlugScan>},
    {tools::kTFrmKillerSet, &Is<malware::TFrmKillerSet>}, {tools::kTfrmVKiller, &Is<malware::TfrmVKiller>},
    {tools::kTFrmJinCheng, &Is<network::TFrmJinCheng>},   {tools::kTfrmLocalConn, &Is<network::TfrmLocalConn>},
    {tools::kTfrmRegRun, &Is<system::TfrmRegRun>},        {tools::kTfrmSvc, &Is<system::TfrmSvc>},
    {tools::kTfrmNetshare, &Is<system::TfrmNetshare>},    {tools::kTfrmMon, &Is<tracking::TfrmMon>},
};

bool IsBuilt(std::wstring_view className) {
    for (const auto& tool : kBuilt)
        if (className == tool.className)
            return true;
    return false;
}

TEST(ToolCatalog, EveryBuiltToolOpensAsItsOwnWindowClass) {
    for (const auto& tool : kBuilt) {
        const auto window = app::CreateToolWindow(tool.className);
        const std::string name(tool.className, tool.className + std::wstring_view(tool.className).size());
        ASSERT_NE(window, nullptr) << name;
        EXPECT_TRUE(tool.is(window.get())) << name;
        EXPECT_EQ(window->ClassName(), tool.className) << name;
    }
}

TEST(ToolCatalog, EveryOtherToolNodeOpensTheComingSoonWindowUnderItsClassName) {
    int comingSoon = 0;
    for (const app::ToolNode& node : app::ToolTree()) {
        if (node.action != app::NodeAction::OpenTool || IsBuilt(node.toolClass))
            continue;
        const auto window = app::CreateToolWindow(node.toolClass);
        EXPECT_NE(dynamic_cast<app::ComingSoonWindow*>(window.get()), nullptr);
        EXPECT_EQ(window->ClassName(), node.toolClass);
        ++comingSoon;
    }
    EXPECT_GT(comingSoon, 0);
    // The home page has no node of its own but is hosted the same way.
    EXPECT_EQ(app::CreateToolWindow(tools::kTfrmIndex)->ClassName(), tools::kTfrmIndex);
}

TEST(ToolCatalog, EveryBuiltToolHasATreeNode) {
    for (const auto& tool : kBuilt) {
        bool found = false;
        for (const app::ToolNode& node : app::ToolTree())
            found = found || node.toolClass == tool.className;
        EXPECT_TRUE(found) << std::string(tool.className, tool.className + std::wstring_view(tool.className).size());
    }
}

} // namespace
