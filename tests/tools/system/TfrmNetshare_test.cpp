// The shared-folder window: the real (unsupported under Wine) enumeration, and shares of the test's making
// for the list, check marks, stopping and browsing.
#include "shell_recorder.h"
#include "tool_host.h"
#include "tools/system/TfrmNetshare.h"
#include "window_picture.h"

#include <gtest/gtest.h>

using namespace tarvik;
using namespace tarvik::system;

namespace {

// A server whose shares the test chooses; a removed share is gone from the next enumeration.
struct FakeServer {
    std::vector<ShareEntry> shares = {
        {L"C$", L"C:\\", L"默认共享"},
        {L"IPC$", L"", L"远程 IPC"},
        {L"ADMIN$", L"C:\\WINDOWS", L"远程管理"},
        {L"Music", L"D:\\Music", L"歌曲"},
        {L"print$", L"C:\\WINDOWS\\system32\\spool\\drivers", L"打印机驱动程序"},
        {L"照片", L"D:\\共享 照片", L""},
    };
    std::vector<std::wstring> removed;
    int enumerations = 0;

    ShareSource Source() {
        return {[this] {
                    ++enumerations;
                    return shares;
                },
                [this](const std::wstring& name) {
                    removed.push_back(name);
                    std::erase_if(shares, [&](const ShareEntry& share) { return share.name == name; });
                }};
    }
};

class SharesWindow : public ::testing::Test {
protected:
    SharesWindow() : host(server.Source()) { host.Show(); }
    std::vector<std::wstring> Names() {
        std::vector<std::wstring> names;
        for (int row = 0; row < host.tool().lvShares().Count(); ++row)
            names.push_back(host.tool().lvShares().Text(row, 0));
        return names;
    }
    // A click as the control reports it, without changing the box's state.
    void Clicked(ui::Control& control) {
        SendMessageW(host.tool().Hwnd(), WM_COMMAND, MAKEWPARAM(control.Id(), BN_CLICKED),
                     reinterpret_cast<LPARAM>(control.Hwnd()));
    }
    // A menu command as the menu sends it.
    void Command(int id) { SendMessageW(host.tool().Hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    FakeServer server;
    test::ToolHost<TfrmNetshare> host;
    test::ShellRecorder shell;
    std::vector<ShellRequest>& launches = shell.requests;
};

using ShareNames = std::vector<std::wstring>;

TEST(SharesWindowUnderWine, UnsupportedEnumerationShowsAnEmptyListWithoutAMessage) {
    test::ToolHost<TfrmNetshare> host;
    host.Show();
    EXPECT_EQ(host.tool().Text(), L"共享管理");
    EXPECT_EQ(host.tool().lvShares().Count(), 0);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(SharesWindow, ListsTheSharesButTheAdministrativeOnes) {
    auto& list = host.tool().lvShares();
    ASSERT_EQ(list.ColumnCount(), 3);
    EXPECT_EQ(list.ColumnCaption(0), L"共享名");
    EXPECT_EQ(list.ColumnCaption(1), L"路径");
    EXPECT_EQ(list.ColumnCaption(2), L"备注");
    EXPECT_EQ(host.tool().chkAll().Text(), L"全选");
    EXPECT_EQ(host.tool().btnDel().Text(), L"停止选中的共享");
    EXPECT_EQ(host.tool().Menu().Caption(TfrmNetshare::kMnOpen), L"浏览目录");
    EXPECT_EQ(host.tool().Menu().Caption(TfrmNetshare::kMnNDel), L"删除共享");

    EXPECT_EQ(Names(), (ShareNames{L"Music", L"print$", L"照片"}));
    EXPECT_EQ(list.Text(0, 1), L"D:\\Music");
    EXPECT_EQ(list.Text(0, 2), L"歌曲");
    for (int row = 0; row < list.Count(); ++row)
        EXPECT_FALSE(list.Checked(row));
    test::SaveWindowPicture(GetParent(GetParent(host.tool().Hwnd())), "TfrmNetshare");
}

TEST_F(SharesWindow, SelectAllThenStopStopsEveryCheckedShareInOrder) {
    host.tool().chkAll().SetChecked(true);
    Clicked(host.tool().chkAll());
    for (int row = 0; row < host.tool().lvShares().Count(); ++row)
        EXPECT_TRUE(host.tool().lvShares().Checked(row));
    host.tool().lvShares().SetChecked(1, false);
    Clicked(host.tool().btnDel());
    EXPECT_EQ(server.removed, (ShareNames{L"Music", L"照片"}));
    EXPECT_EQ(Names(), ShareNames{L"print$"});

    host.tool().chkAll().SetChecked(false);
    host.tool().lvShares().SetChecked(0, true);
    Clicked(host.tool().chkAll());
    EXPECT_FALSE(host.tool().lvShares().Checked(0));
}

TEST_F(SharesWindow, StopWithNothingCheckedOnlyRebuilds) {
    const int before = server.enumerations;
    server.shares.push_back({L"Later", L"E:\\Later", L""});
    Clicked(host.tool().btnDel());
    EXPECT_TRUE(server.removed.empty());
    EXPECT_EQ(server.enumerations, before + 1);
    EXPECT_EQ(Names(), (ShareNames{L"Music", L"print$", L"照片", L"Later"}));
}

TEST_F(SharesWindow, MenuActsOnTheSelectedRowOnly) {
    host.tool().lvShares().Select(-1);
    Command(TfrmNetshare::kMnOpen);
    Command(TfrmNetshare::kMnNDel);
    EXPECT_TRUE(launches.empty());
    EXPECT_TRUE(server.removed.empty());

    host.tool().lvShares().Select(2);
    Command(TfrmNetshare::kMnOpen);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].target, L"explorer.exe");
    EXPECT_EQ(launches[0].arguments, L"/n,/select,\"D:\\共享 照片\"");

    host.tool().lvShares().Select(0);
    Command(TfrmNetshare::kMnNDel);
    EXPECT_EQ(server.removed, ShareNames{L"Music"});
    EXPECT_EQ(Names(), (ShareNames{L"print$", L"照片"}));
}

} // namespace
