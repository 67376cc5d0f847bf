#include "tools/cleanup/TfrmCleanTemp.h"

#include "common/win/files.h"
#include "ui/application.h"

namespace tarvik::cleanup {
namespace {

enum ControlId : int { kChkAll = 101, kChkDeepClean, kBtnScan, kBtnStop, kBtnClean, kPb1, kLv1, kLbl1 };

constexpr int kMargin = 8;
constexpr int kStripHeight = 30;
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 22;
constexpr int kCheckWidth = 80;
constexpr int kGap = 6;
constexpr int kProgressHeight = 12;
constexpr int kLabelHeight = 18;
constexpr int kGroupColumnWidth = 96;
constexpr int kProgressMaximum = 100;
constexpr int kProgressPerFolder = 25;

constexpr wchar_t kWholeFolder[] = L".*";
constexpr wchar_t kScanDone[] = L"扫描完成！您可以自行勾选要清理的文件。";
constexpr wchar_t kCleanDone[] = L"清理完成!";

} // namespace

TfrmCleanTemp::TfrmCleanTemp() : ToolWindow(L"TfrmCleanTemp") {}

void TfrmCleanTemp::BuildControls() {
    chkAll_.Create(Hwnd(), kChkAll, ui::Rect(kMargin, 6, kCheckWidth, kButtonHeight), L"全选");
    chkDeepClean_.Create(Hwnd(), kChkDeepClean, ui::Rect(0, 6, kCheckWidth, kButtonHeight), L"深度清理");
    btnScan_.Create(Hwnd(), kBtnScan, ui::Rect(0, 4, kButtonWidth, kButtonHeight), L"扫描");
    btnStop_.Create(Hwnd(), kBtnStop, ui::Rect(0, 4, kButtonWidth, kButtonHeight), L"取消");
    btnClean_.Create(Hwnd(), kBtnClean, ui::Rect(0, 4, kButtonWidth, kButtonHeight), L"清理");
    btnStop_.Enable(false);
    btnClean_.Enable(false);
    pb1_.Create(Hwnd(), kPb1, ui::Rect(kMargin, kStripHeight, 100, kProgressHeight), PBS_SMOOTH);
    pb1_.SetStep(1);

    lv1_.Create(Hwnd(), kLv1, ui::Rect(kMargin, kStripHeight + kProgressHeight + 4, 100, 100),
                LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER | LVS_SINGLESEL,
                LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    lv1_.SetFont(ui::DefaultFont());
    groups_.Attach(&lv1_, L"分类", kGroupColumnWidth);
    lv1_.AddColumn(L"文件", 300);
    for (const auto& group : JunkGroups())
        groups_.AddGroup(group.id, std::wstring(group.header));
    hint_.Attach(lv1_.Hwnd());

    lbl1_.Create(Hwnd(), kLbl1, ui::Rect(kMargin, 200, 300, kLabelHeight), L"", SS_LEFT | SS_PATHELLIPSIS);

    // The window already has its size: lay the controls out for it now.
    RECT client{};
    GetClientRect(Hwnd(), &client);
    FormResize(client.right, client.bottom);
}

void TfrmCleanTemp::FormResize(int width, int height) {
    int right = width - kMargin;
    for (ui::Button* button : {&btnClean_, &btnStop_, &btnScan_}) {
        button->Move(ui::Rect(right - kButtonWidth, 4, kButtonWidth, kButtonHeight));
        right -= kButtonWidth + kGap;
    }
    chkDeepClean_.Move(ui::Rect(right - kCheckWidth, 6, kCheckWidth, kButtonHeight));
    const int inner = width - 2 * kMargin > 0 ? width - 2 * kMargin : 0;
    pb1_.Move(ui::Rect(kMargin, kStripHeight, inner, kProgressHeight));
    const int listTop = kStripHeight + kProgressHeight + 4;
    const int labelTop = height - kLabelHeight - 4;
    lv1_.Move(ui::Rect(kMargin, listTop, inner, labelTop - 4 - listTop > 0 ? labelTop - 4 - listTop : 0));
    lbl1_.Move(ui::Rect(kMargin, labelTop, inner, kLabelHeight));
    ResizeColumns();
}

// The path column takes whatever width the group column leaves.
void TfrmCleanTemp::ResizeColumns() {
    RECT client{};
    GetClientRect(lv1_.Hwnd(), &client);
    const int used = groups_.UsesGroupView() ? 0 : kGroupColumnWidth;
    const int width = client.right - used - GetSystemMetrics(SM_CXVSCROLL);
    ListView_SetColumnWidth(lv1_.Hwnd(), groups_.Column(0), width > 50 ? width : 50);
}

bool TfrmCleanTemp::Command(int id, int code, HWND) {
    if (code != BN_CLICKED)
        return false;
    switch (id) {
    case kBtnScan:
        btnScanClick();
        return true;
    case kBtnStop:
        btnStopClick();
        return true;
    case kBtnClean:
        btnCleanClick();
        return true;
    case kChkAll:
    case kChkDeepClean:
        chkAllClick();
        return true;
    default:
        return false;
    }
}

bool TfrmCleanTemp::Notify(NMHDR* header, LRESULT& result) {
    if (header->hwndFrom == lv1_.Hwnd() && header->code == NM_CLICK) {
        lv1Click();
        result = 0;
        return true;
    }
    return false;
}

LRESULT TfrmCleanTemp::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        if (FormCloseQuery())
            FormClose();
        return 0;
    }
    return ToolWindow::HandleMessage(message, wParam, lParam);
}

void TfrmCleanTemp::addone(const std::wstring& path, int groupid) {
    groups_.AddRow(groupid, {path});
}

WalkHooks TfrmCleanTemp::Hooks() {
    WalkHooks hooks;
    hooks.stopRequested = [] { return stopRequest_; };
    hooks.enterFolder = [this](const std::wstring& folder) {
        folderShown_ = folder;
        ProcessMessagesWhenDue();
    };
    hooks.perEntry = [this] { ProcessMessagesWhenDue(); };
    return hooks;
}

void TfrmCleanTemp::ProcessMessagesWhenDue() {
    if (GetTickCount() - lastMessagePass_ >= messagePassMs_)
        ProcessMessagesNow();
}

void TfrmCleanTemp::ProcessMessagesNow() {
    if (lbl1_.Text() != folderShown_)
        lbl1_.SetText(folderShown_);
    ui::Application::ProcessMessages();
    lastMessagePass_ = GetTickCount();
}

void TfrmCleanTemp::MakeFileList(const std::wstring& Path, const std::wstring& FileExt, int gpid) {
    ListFolderPass(Path, FileExt, gpid, Hooks(), &FileSizeOf,
                   [this](const std::wstring& path, int group) { addone(path, group); });
}

void TfrmCleanTemp::btnScanClick() {
    Busy busy;
    groups_.Clear();
    pb1_.SetRange(1, kProgressMaximum);
    btnScan_.Enable(false);
    btnClean_.Enable(false);
    chkDeepClean_.Enable(false);
    btnStop_.Enable(true);
    stopRequest_ = false;

    const SystemLocations locations = SystemLocations::OfThisSystem();
    const std::vector<std::wstring> folders = locations.JunkFolders();
    for (std::size_t i = 0; i < folders.size(); ++i) {
        MakeFileList(folders[i], kWholeFolder, kJunkFolderGroups[i]);
        pb1_.SetPosition(kProgressPerFolder * static_cast<int>(i + 1));
    }
    if (chkDeepClean_.Checked())
        ListDeepClean(locations, Hooks(), &FileSizeOf,
                      [this](const std::wstring& path, int group) { addone(path, group); });

    pb1_.SetPosition(kProgressMaximum);
    btnScan_.Enable(true);
    btnClean_.Enable(true);
    chkDeepClean_.Enable(true);
    btnStop_.Enable(false);
    lbl1_.SetText(L"");
    InvalidateRect(lv1_.Hwnd(), nullptr, TRUE);
    folderShown_.clear();
    lbl1_.SetText(kScanDone);
}

void TfrmCleanTemp::btnStopClick() {
    btnScan_.Enable(true);
    btnClean_.Enable(true);
    stopRequest_ = true;
    btnStop_.Enable(false);
}

void TfrmCleanTemp::btnCleanClick() {
    Busy busy;
    const int rows = lv1_.Count();
    pb1_.SetRange(1, rows);
    btnScan_.Enable(false);
    btnClean_.Enable(false);
    for (int row = 0; row < rows; ++row) {
        pb1_.SetPosition(row);
        // A file that cannot be deleted (in use, read-only, already gone) simply stays.
        if (lv1_.Checked(row))
            DeleteFileW(Caption(row).c_str());
    }
    btnScan_.Enable(true);
    btnClean_.Enable(true);
    groups_.Clear();
    pb1_.SetPosition(0);
    InvalidateRect(lv1_.Hwnd(), nullptr, TRUE);
    lbl1_.SetText(kCleanDone);
}

void TfrmCleanTemp::chkAllClick() {
    const bool checked = chkAll_.Checked();
    for (int row = 0; row < lv1_.Count(); ++row)
        lv1_.SetChecked(row, checked);
}

void TfrmCleanTemp::lv1Click() {
    const int row = lv1_.Selected();
    hint_.SetText(row >= 0 ? Caption(row) : std::wstring());
}

bool TfrmCleanTemp::FormCloseQuery() {
    if (Idle())
        return true;
    // Busy: the walk still runs on this window's stack, so the window must live; it hides and asks the
    // walk to stop.
    Show(false);
    stopRequest_ = true;
    return false;
}

void TfrmCleanTemp::FormClose() {
    Destroy();
}

} // namespace tarvik::cleanup
