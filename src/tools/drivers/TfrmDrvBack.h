// The driver backup "驱动备份": the devices whose drivers do not come from Microsoft, from the registry's class
// keys; "备份" copies the files of each ticked device's driver into a folder of its own below the backup folder,
// on the window's worker.
#pragma once

#include "tools/drivers/device_list.h"
#include "ui/list_view.h"
#include "ui/simple_controls.h"
#include "ui/tool_window.h"
#include "ui/worker.h"

#include <string>
#include <vector>

namespace tarvik::drivers {

class TfrmDrvBack : public ui::ToolWindow {
public:
    TfrmDrvBack();
    ~TfrmDrvBack() override;

    static constexpr const wchar_t* kCaption = L"驱动备份";

    void chkAllClick();
    void btnPathClick();
    void btnBackClick();

    // The backup folder of the current run.
    std::wstring strPath;

    ui::ListView& lvDrv() { return lvDrv_; }
    ui::CheckBox& chkAll() { return chkAll_; }
    ui::Edit& edtPath() { return edtPath_; }
    ui::Button& btnPath() { return btnPath_; }
    ui::Button& btnBack() { return btnBack_; }
    // A row's device key path below HKEY_LOCAL_MACHINE (the row's third sub-item, in no column).
    std::wstring RowKeyPath(int row) const;
    // From "备份" until "驱动备份完毕！" is shown.
    bool Running() const { return running_; }

protected:
    void BuildControls() override;
    void FormResize(int width, int height) override;

private:
    void FormCreate();
    // Fills the list: ListDriverDevices with providers other than Microsoft only.
    void FillList();
    void BackupEnded();

    std::vector<TDriverRow> rows_;
    bool running_ = false;

    ui::ListView lvDrv_;
    ui::CheckBox chkAll_;
    ui::Label lblPath_;
    ui::Edit edtPath_;
    ui::Button btnPath_;
    ui::Button btnBack_;
    ui::Worker worker_{*this};
};

} // namespace tarvik::drivers
