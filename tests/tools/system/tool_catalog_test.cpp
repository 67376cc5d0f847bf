// The tree's "启动项目", "系统服务" and "共享管理" open the real windows, not the placeholder.
#include "app/tool_catalog.h"
#include "tools/system/TfrmNetshare.h"
#include "tools/system/TfrmRegRun.h"
#include "tools/system/TfrmSvc.h"

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

TEST(SystemToolCatalog, TheThreeClassesAreBuilt) {
    const auto regRun = app::CreateToolWindow(L"TfrmRegRun");
    const auto svc = app::CreateToolWindow(L"TfrmSvc");
    const auto shares = app::CreateToolWindow(L"TfrmNetshare");
    EXPECT_NE(dynamic_cast<system::TfrmRegRun*>(regRun.get()), nullptr);
    EXPECT_NE(dynamic_cast<system::TfrmSvc*>(svc.get()), nullptr);
    EXPECT_NE(dynamic_cast<system::TfrmNetshare*>(shares.get()), nullptr);
    EXPECT_EQ(shares->ClassName(), L"TfrmNetshare");
}

} // namespace
