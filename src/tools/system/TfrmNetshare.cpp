#include "tools/system/TfrmNetshare.h"

#include "common/win/shell.h"
#include "ui/fonts.h"

namespace tarvik::system {
namespace {

constexpr int kListId = 300;
constexpr int kPathColumn = 1;
constexpr int kMargin = 8;
constexpr int kBarHeight = 24;
constexpr int kCheckWidth = 80;
constexpr int kButtonWidth = 120;

} // namespace

TfrmNetshare::TfrmNetshare(ShareSource shares) : ToolWindow(L"TfrmNetshare"), shares_(std::move(shares)) {
    pm_.Add(kMnOpen, L"浏览目录");
    pm_.Add(kMnNDel, L"删除共享");
}

void TfrmNetshare::BuildControls() {
    SetText(kCaption);
    lvShares_.Create(Hwnd(), kListId, ui::Rect(0, 0, 469, 378 - kBarHeight - 2 * kMargin),
                     LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    lvShares_.SetFont(ui::DefaultFont());
    lvShares_.AddColumn(L"共享名", 130);
    lvShares_.AddColumn(L"路径", 130);
    lvShares_.AddColumn(L"备注", 130);
    chkAll_.Create(Hwnd(), kChkAll, ui::Rect(kMargin, 378 - kBarHeight - kMargin, kCheckWidth, kBarHeight), L"全选");
    btnDel_.Create(Hwnd(), kBtnDel,
                   ui::Rect(469 - kButtonWidth - kMargin, 378 - kBarHeight - kMargin, kButtonWidth, kBarHeight),
                   L"停止选中的共享");
    FormCreate();
}

void TfrmNetshare::FormResize(int width, int height) {
    const int barTop = height - kBarHeight - kMargin;
    lvShares_.Move(ui::Rect(0, 0, width, barTop - kMargin));
    chkAll_.Move(ui::Rect(kMargin, barTop, kCheckWidth, kBarHeight));
    btnDel_.Move(ui::Rect(width - kButtonWidth - kMargin, barTop, kButtonWidth, kBarHeight));
}

void TfrmNetshare::getshares() {
    lvShares_.BeginUpdate();
    lvShares_.Clear();
    for (const auto& share : ListedShares(shares_.enumerate()))
        lvShares_.AddRow({share.name, share.path, share.remark});
    lvShares_.EndUpdate();
}

void TfrmNetshare::chkAllClick() {
    const bool checked = chkAll_.Checked();
    for (int row = 0; row < lvShares_.Count(); ++row)
        lvShares_.SetChecked(row, checked);
}

void TfrmNetshare::btnDelClick() {
    std::vector<std::wstring> names;
    for (int row = 0; row < lvShares_.Count(); ++row)
        if (lvShares_.Checked(row))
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

bool TfrmNetshare::Command(int id, int code, HWND) {
    switch (id) {
    case kChkAll:
        if (code == BN_CLICKED)
            chkAllClick();
        return true;
    case kBtnDel:
        if (code == BN_CLICKED)
            btnDelClick();
        return true;
    case kMnOpen:
        mnOpenClick();
        return true;
    case kMnNDel:
        mnNDelClick();
        return true;
    default:
        return false;
    }
}

bool TfrmNetshare::Notify(NMHDR* header, LRESULT&) {
    if (header->hwndFrom == lvShares_.Hwnd() && header->code == NM_RCLICK) {
        pm_.Popup(Hwnd());
        return true;
    }
    return false;
}

} // namespace tarvik::system
