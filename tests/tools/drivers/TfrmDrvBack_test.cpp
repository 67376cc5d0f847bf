// The driver backup window under Wine over device class keys, an INF file and driver files planted in the
// prefix: the list it shows, "全选", the folder choice, the question for a missing backup folder and the backup
// run on the window's worker.
#include "common/win/files.h"
#include "common/win/folders.h"
#include "driver_fixture.h"
#include "tool_host.h"
#include "tools/drivers/TfrmDrvBack.h"
#include "window_picture.h"

using namespace tarvik;
using namespace tarvik::drivers;
using namespace tarvik::test;

namespace {

class DriverBackupWindow : public DriverFixture {
protected:
    // The row of a caption, -1 when it is not listed.
    int Row(const std::wstring& caption) {
        for (int row = 0; row < form().lvDrv().Count(); ++row)
            if (form().lvDrv().Text(row, 0) == caption)
                return row;
        return -1;
    }
    int CountOf(const std::wstring& caption) {
        int count = 0;
        for (int row = 0; row < form().lvDrv().Count(); ++row)
            count += form().lvDrv().Text(row, 0) == caption ? 1 : 0;
        return count;
    }
    // "备份", then the run until its end message.
    void Back() {
        form().btnBack().Click();
        ASSERT_TRUE(PumpUntil([&] { return !form().Running(); }));
    }
    TfrmDrvBack& form() { return host_->tool(); }

    void SetUp() override {
        DriverFixture::SetUp();
        // The window reads the registry when it is made: after the keys are planted.
        host_ = std::make_unique<ToolHost<TfrmDrvBack>>();
        host_->Show();
    }
    void TearDown() override {
        host_.reset();
        DriverFixture::TearDown();
    }

    std::unique_ptr<ToolHost<TfrmDrvBack>> host_;
};

TEST_F(DriverBackupWindow, ListsOtherThanMicrosoftDevicesOnceWithTheirClass) {
    EXPECT_EQ(form().Text(), L"驱动备份");
    ASSERT_EQ(form().lvDrv().ColumnCount(), 2);
    EXPECT_EQ(form().lvDrv().ColumnCaption(0), L"驱动设备");
    EXPECT_EQ(form().lvDrv().ColumnCaption(1), L"驱动类型");
    EXPECT_EQ(form().edtPath().Text(), AppDir() + L"drivers");
    EXPECT_EQ(form().btnBack().Text(), L"备份");
    EXPECT_EQ(form().chkAll().Text(), L"全选");

    const int serial = Row(L"Tarvik USB/Serial Adapter");
    ASSERT_GE(serial, 0);
    EXPECT_EQ(form().lvDrv().Text(serial, 1), L"Tarvik 测试类");
    EXPECT_EQ(form().RowKeyPath(serial), L"\\" + kClassPath + kClassA + L"\\0000");
    EXPECT_EQ(CountOf(L"Tarvik Twin"), 1);
    EXPECT_GE(Row(L"Tarvik Lower Case"), 0); // "microsoft" is not "Microsoft"
    for (const wchar_t* hidden : {L"Tarvik Inbox Device", L"Tarvik Unknown Provider", L"Tarvik Properties"})
        EXPECT_EQ(Row(hidden), -1) << hidden;
    for (int row = 0; row < form().lvDrv().Count(); ++row)
        EXPECT_FALSE(form().lvDrv().Checked(row));
    SaveWindowPicture(form().Hwnd(), "TfrmDrvBack");
}

TEST_F(DriverBackupWindow, SelectAllTicksAndUnticksEveryRow) {
    ASSERT_GT(form().lvDrv().Count(), 0);
    form().chkAll().Click();
    EXPECT_EQ(form().lvDrv().CheckedRows().size(), static_cast<std::size_t>(form().lvDrv().Count()));
    form().chkAll().Click();
    EXPECT_TRUE(form().lvDrv().CheckedRows().empty());
}

TEST_F(DriverBackupWindow, TheChosenFolderReplacesThePathAndCancelKeepsIt) {
    const std::wstring before = form().edtPath().Text();
    host_->paths.push_back(std::nullopt);
    form().btnPath().Click();
    EXPECT_EQ(form().edtPath().Text(), before);
    host_->paths.push_back(temp_.Path());
    form().btnPath().Click();
    EXPECT_EQ(form().edtPath().Text(), temp_.Path());
    ASSERT_EQ(host_->dialogs.size(), 2u);
    EXPECT_EQ(host_->dialogs[0].kind, ui::FileDialogKind::Folder);
    EXPECT_EQ(host_->dialogs[0].title, L"请选择要备份到哪里");
}

TEST_F(DriverBackupWindow, NothingTickedCopiesNothingAndSaysItIsDone) {
    form().edtPath().SetText(temp_.Path());
    Back();
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].text, L"驱动备份完毕！");
    int entries = 0;
    for (FileFind find(temp_.Path() + L"\\*"); find; find.Next())
        entries += find.IsDotEntry() ? 0 : 1;
    EXPECT_EQ(entries, 0) << "something was created in the backup folder";
}

TEST_F(DriverBackupWindow, AMissingFolderIsCreatedOnlyWhenTheUserAgrees) {
    Planted planted;
    PlantDriver(planted);
    form().lvDrv().SetChecked(Row(L"Tarvik USB/Serial Adapter"), true);
    const std::wstring backup = temp_ / L"backup";
    form().edtPath().SetText(backup);

    host_->answers.push_back(IDNO);
    form().btnBack().Click();
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].text, L"目录" + backup + L"不存在\r\n是否创建?");
    EXPECT_EQ(host_->messages[0].caption, L"提示");
    EXPECT_EQ(host_->messages[0].flags & MB_YESNO, static_cast<UINT>(MB_YESNO));
    EXPECT_FALSE(form().Running());
    EXPECT_FALSE(Exists(backup));

    host_->answers.push_back(IDYES);
    form().btnBack().Click();
    // While the worker copies, the button says so and cannot be pressed again.
    EXPECT_FALSE(form().btnBack().Enabled());
    EXPECT_EQ(form().btnBack().Text(), L"备份中...");
    EXPECT_EQ(form().strPath, backup);
    ASSERT_TRUE(PumpUntil([&] { return !form().Running(); }));
    EXPECT_TRUE(form().btnBack().Enabled());
    EXPECT_EQ(form().btnBack().Text(), L"备份");
    ASSERT_EQ(host_->messages.size(), 3u);
    EXPECT_EQ(host_->messages[2].text, L"驱动备份完毕！");

    const std::wstring device = backup + L"\\Tarvik USBSerial Adapter";
    EXPECT_EQ(FileNamesIn(device), (std::set<std::wstring>{L"TarvikFoo.sys", L"TarvikFoo.HLP", kInfName}));
    EXPECT_EQ(TempDir::ReadFile(device + L"\\TarvikFoo.sys"), "driver");
    EXPECT_EQ(TempDir::ReadFile(device + L"\\TarvikFoo.HLP"), "help");
}

TEST_F(DriverBackupWindow, EveryTickedDeviceGetsItsFolderEvenWithoutFiles) {
    Planted planted;
    PlantDriver(planted);
    form().edtPath().SetText(temp_.Path());
    form().chkAll().Click();
    Back();
    // The serial adapter with its files; the twin whose INF path leaves the inf folder with none.
    EXPECT_EQ(FileNamesIn(temp_ / L"Tarvik USBSerial Adapter").size(), 3u);
    EXPECT_TRUE(Exists(temp_ / L"Tarvik Twin"));
    EXPECT_TRUE(FileNamesIn(temp_ / L"Tarvik Twin").empty());
    EXPECT_EQ(host_->messages.back().text, L"驱动备份完毕！");
}

} // namespace
