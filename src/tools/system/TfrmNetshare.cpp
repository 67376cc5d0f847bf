#include "tools/system/TfrmNetshare.h"

#include "common/win/shell.h"
#include "tools/tool_classes.h"
#include "ui/fonts.h"
#include "ui/metrics.h"

namespace tarvik::system {
namespace {

constexpr int kPathColumn = 1;

} // namespace

TfrmNetshare::TfrmNetshare(ShareSource shares) : ToolWindow(tools::kTfrmNetshare), shares_(std::move(shares)) {
    pm_.Add(kMnOpen, L"浏览目录", [this] { mnOpenClick(); });
    pm_.Add(kMnNDel, L"删除共享", [this] { mnNDelClick(); });
}

void TfrmNetshare::BuildControls() {
    SetText(kCaption);
    lvShares_.Create(*this, ui::Rect(0, 0, 10, 10), LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL,
                     LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    lvShares_.AddColumn(L"共享名", 130);
    lvShares_.AddColumn(L"路径", 130);
    lvShares_.AddColumn(L"备注", 130);
    chkAll_.Create(*this, ui::Rect(0, 0, 10, 10), L"全选");
    btnDel_.Create(*this, ui::Rect(0, 0, 10, 10), L"停止选中的共享");
    chkAll_.onClick = [this] { chkAllClick(); };
    btnDel_.onClick = [this] { btnDelClick(); };
    lvShares_.onRightClick = [this](int) { pm_.Popup(); };
    FormCreate();
}

void TfrmNetshare::FormResize(int width, int height) {
    const auto m = ui::Layout();
    const int barTop = height - m.buttonHeight - m.margin;
    lvShares_.Move(ui::Rect(0, 0, width, barTop - m.margin));
    chkAll_.Move(ui::Rect(m.margin, barTop, m.checkBoxWidth, m.buttonHeight));
    btnDel_.Move(ui::Rect(width - m.wideButtonWidth - m.margin, barTop, m.wideButtonWidth, m.buttonHeight));
}

void TfrmNetshare::getshares() {
    lvShares_.BeginUpdate();
    lvShares_.Clear();
    for (const auto& share : ListedShares(shares_.enumerate()))
        lvShares_.AddRow({share.name, share.path, share.remark});
    lvShares_.EndUpdate();
}

void TfrmNetshare::chkAllClick() {
    lvShares_.CheckAll(chkAll_.Checked());
}

void TfrmNetshare::btnDelClick() {
    std::vector<std::wstring> names;
    for (int row : lvShares_.CheckedRows())
        names.push_back(lvShares_.Text(row, 0));
    for (const auto& name : names)
        shares_.remove(name);
    getshares();
}

void TfrmNetshare::mnOpenClick() {
    const int row = lvShares_.Selected();
    if (row >= 0)
        SelectInFileManager(lvShares_.Text(row, kPathColumn));
}

void TfrmNetshare::mnNDelClick() {
    const int row = lvShares_.Selected();
    if (row < 0)
        return;
    shares_.remove(lvShares_.Text(row, 0));
    getshares();
}

} // namespace tarvik::system
