#include "tools/drivers/TfrmDrvBack.h"

#include "common/win/files.h"
#include "common/win/folders.h"
#include "tools/drivers/backup_rules.h"
#include "tools/drivers/driver_backup.h"
#include "tools/tool_classes.h"
#include "ui/file_dialogs.h"
#include "ui/message_box.h"
#include "ui/metrics.h"

#include <algorithm>

namespace tarvik::drivers {
namespace {

constexpr int kDeviceColumnWidth = 200;
constexpr int kClassColumnWidth = 200;
constexpr wchar_t kPathLabel[] = L"备份到";
constexpr int kPathLabelWidth = 44;
constexpr int kBrowseButtonWidth = 30;

// A ticked row as the worker needs it.
struct BackupItem {
    std::wstring description;
    std::wstring keyPath;
};

} // namespace

TfrmDrvBack::TfrmDrvBack() : ToolWindow(tools::kTfrmDrvBack) {}

TfrmDrvBack::~TfrmDrvBack() {
    Destroy();
}

void TfrmDrvBack::BuildControls() {
    SetText(kCaption);
    lvDrv_.Create(*this, ui::Rect(0, 0, 400, 300), LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL,
                  LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    lvDrv_.AddColumn(L"驱动设备", kDeviceColumnWidth);
    lvDrv_.AddColumn(L"驱动类型", kClassColumnWidth);
    chkAll_.Create(*this, ui::Rect(0, 0, 80, 20), L"全选");
    lblPath_.Create(*this, ui::Rect(0, 0, 44, 20), kPathLabel, SS_LEFT | SS_CENTERIMAGE);
    edtPath_.Create(*this, ui::Rect(0, 0, 200, 22));
    edtPath_.SetReadOnly(true);
    btnPath_.Create(*this, ui::Rect(0, 0, 30, 25), L"...");
    btnBack_.Create(*this, ui::Rect(0, 0, 75, 25), std::wstring(kBackupCaption));
    chkAll_.onClick = [this] { chkAllClick(); };
    btnPath_.onClick = [this] { btnPathClick(); };
    btnBack_.onClick = [this] { btnBackClick(); };
    FormCreate();
}

void TfrmDrvBack::FormCreate() {
    edtPath_.SetText(DefaultBackupFolder(AppDir()));
    FillList();
}

void TfrmDrvBack::FormResize(int width, int height) {
    const auto m = ui::Layout();
    const int inner = std::max(width - 2 * m.margin, m.buttonWidth * 3);
    const int pathTop = height - m.margin - m.buttonHeight;
    const int checkTop = pathTop - m.gap - m.buttonHeight;
    lvDrv_.Move(ui::Rect(m.margin, m.margin, inner, std::max(checkTop - m.gap - m.margin, 0)));
    chkAll_.Move(ui::Rect(m.margin, checkTop, m.checkBoxWidth, m.buttonHeight));
    // 备份到 [ folder ........ ] [...] [备份]
    const int labelWidth = ui::Scale(kPathLabelWidth);
    const int browseWidth = ui::Scale(kBrowseButtonWidth);
    const int backLeft = m.margin + inner - m.buttonWidth;
    const int browseLeft = backLeft - m.gap - browseWidth;
    const int editLeft = m.margin + labelWidth + m.gap;
    const int editTop = pathTop + (m.buttonHeight - m.editHeight) / 2;
    lblPath_.Move(ui::Rect(m.margin, pathTop, labelWidth, m.buttonHeight));
    edtPath_.Move(ui::Rect(editLeft, editTop, std::max(browseLeft - m.gap - editLeft, 0), m.editHeight));
    btnPath_.Move(ui::Rect(browseLeft, pathTop, browseWidth, m.buttonHeight));
    btnBack_.Move(ui::Rect(backLeft, pathTop, m.buttonWidth, m.buttonHeight));
}

void TfrmDrvBack::FillList() {
    lvDrv_.BeginUpdate();
    lvDrv_.Clear();
    rows_ = ListDriverDevices(true);
    for (std::size_t i = 0; i < rows_.size(); ++i)
        lvDrv_.AddRow({rows_[i].caption, rows_[i].classDescription}, static_cast<LPARAM>(i));
    lvDrv_.EndUpdate();
}

std::wstring TfrmDrvBack::RowKeyPath(int row) const {
    if (row < 0 || row >= lvDrv_.Count())
        return {};
    const auto index = static_cast<std::size_t>(lvDrv_.Data(row));
    return index < rows_.size() ? rows_[index].keyPath : std::wstring();
}

void TfrmDrvBack::chkAllClick() {
    lvDrv_.CheckAll(chkAll_.Checked());
}

void TfrmDrvBack::btnPathClick() {
    const auto chosen =
        ui::AskForPath(Hwnd(), {ui::FileDialogKind::Folder, std::wstring(kBrowseTitle), L"", L"", L"", L""});
    if (chosen && !chosen->empty())
        edtPath_.SetText(*chosen);
}

void TfrmDrvBack::btnBackClick() {
    if (running_)
        return;
    strPath = edtPath_.Text();
    if (!IsDirectory(strPath)) {
        if (ui::ShowMessage(Hwnd(), MissingFolderQuestion(strPath), std::wstring(kQuestionTitle),
                            MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        // One level; a folder that cannot be made shows in the copies that do not happen.
        CreateDirectoryW(strPath.c_str(), nullptr);
    }
    running_ = true;
    btnBack_.Enable(false);
    btnBack_.SetText(std::wstring(kBackingUpCaption));
    std::vector<BackupItem> items;
    for (const int row : lvDrv_.CheckedRows())
        items.push_back({lvDrv_.Text(row, 0), RowKeyPath(row)});
    // Reading INF files and copying drivers waits for the disk: on the worker, with the window responsive.
    worker_.Start([this, items = std::move(items), folder = strPath](const ui::Worker::Job& job) {
        for (const auto& item : items) {
            if (job.StopRequested())
                return;
            CopyDriverFiles(item.description, folder, CollectDriverFiles(item.keyPath));
        }
        job.Post([this] { BackupEnded(); });
    });
}

void TfrmDrvBack::BackupEnded() {
    running_ = false;
    btnBack_.Enable(true);
    btnBack_.SetText(std::wstring(kBackupCaption));
    ui::ShowMessage(Hwnd(), std::wstring(kBackupDoneText));
}

} // namespace tarvik::drivers
