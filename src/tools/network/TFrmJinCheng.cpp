#include "tools/network/TFrmJinCheng.h"

#include "common/win/folders.h"
#include "common/win/processes.h"
#include "common/win/shell.h"
#include "common/win/system_routines.h"
#include "tools/network/process_rules.h"
#include "ui/message_box.h"

namespace tarvik::network {
namespace {

constexpr int kTopPanelHeight = 49;
constexpr int kButtonTop = 12;
constexpr int kButtonHeight = 25;
constexpr int kButtonWidth = 75;
constexpr int kWideButtonWidth = 110;
constexpr int kGap = 8;
// The longest an ended process gets to go away before the list is rebuilt (or its file deleted); the wait
// ends as soon as it is gone.
constexpr DWORD kEndWait = 2000;
constexpr DWORD kEndBeforeDeleteWait = 2000;

} // namespace

TFrmJinCheng::TFrmJinCheng() : ToolWindow(L"TFrmJinCheng") {}

void TFrmJinCheng::BuildControls() {
    SetText(L"进程管理");
    int left = kGap;
    btnRefresh_.Create(Hwnd(), kBtnRefresh, ui::Rect(left, kButtonTop, kButtonWidth, kButtonHeight), L"刷新");
    left += kButtonWidth + kGap;
    btnEnd_.Create(Hwnd(), kBtnEnd, ui::Rect(left, kButtonTop, kButtonWidth, kButtonHeight), L"结束进程");
    left += kButtonWidth + kGap;
    btnEndDelete_.Create(Hwnd(), kBtnEndDelete, ui::Rect(left, kButtonTop, kWideButtonWidth, kButtonHeight),
                         L"结束并删除文件");
    left += kWideButtonWidth + 2 * kGap;
    lblCount_.Create(Hwnd(), kLblCount, ui::Rect(left, kButtonTop + 5, 150, kButtonHeight - 5), CountText(0));

    lv1_.Create(Hwnd(), kLv1, ui::Rect(0, kTopPanelHeight, 462, 414 - kTopPanelHeight),
                LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | LVS_SHAREIMAGELISTS, LVS_EX_FULLROWSELECT);
    lv1_.SetFont(ui::DefaultFont());
    lv1_.AddColumn(L"进程名", 100);
    lv1_.AddColumn(L"pid", 100);
    lv1_.AddColumn(L"内存占用", 100);
    lv1_.AddColumn(L"路径", 150);

    lv1_.SetImageList(il1_.Handle());

    pm1_.Add(NRefresh, L"刷新列表");
    pm1_.Add(NLocate, L"定位文件");
    pm1_.AddSeparator();
    pm1_.Add(NEnd, L"结束进程");
    pm1_.Add(NEndDelete, L"结束并删除文件");
}

void TFrmJinCheng::FormResize(int width, int height) {
    lv1_.Move(ui::Rect(0, kTopPanelHeight, width, height > kTopPanelHeight ? height - kTopPanelHeight : 0));
}

void TFrmJinCheng::GetLst() {
    EnableDebugPrivilege();
    lv1_.Clear();
    il1_.Clear();
    std::vector<ProcessEntry> processes = SnapshotProcesses();
    lblCount_.SetText(CountText(processes.size()));
    SortByPid(processes);
    for (const ProcessEntry& process : processes)
        addProc(process.name, process.pid, process.parentPid);
}

void TFrmJinCheng::addProc(const std::wstring& ProcessName, DWORD ProcessID, DWORD) {
    const std::int64_t memory = GetProcessMemory(ProcessID);
    const std::wstring path = NormalizeProcessPath(GetProcessPath(ProcessID), WindowsDir());
    const int id = il1_.Add(path.empty() ? nullptr : GetShellIcon(path, true));
    lv1_.AddRow({ProcessName, std::to_wstring(ProcessID), MemoryText(memory), path}, 0, id);
}

DWORD TFrmJinCheng::SelectedPid() const {
    const int row = lv1_.Selected();
    return row < 0 ? 0 : static_cast<DWORD>(std::wcstoul(lv1_.Text(row, kColPid).c_str(), nullptr, 10));
}

void TFrmJinCheng::btnEndClick() {
    if (lv1_.Selected() >= 0) {
        const DWORD pid = SelectedPid();
        KillProcessById(pid, kEndWait);
    }
    GetLst();
}

void TFrmJinCheng::btnEndDeleteClick() {
    if (ui::ShowMessage(Hwnd(), L"此操作具有一定的危险性，请问要继续吗？", L"警告", MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    const int row = lv1_.Selected();
    if (row >= 0) {
        const DWORD pid = SelectedPid();
        const std::wstring path = lv1_.Text(row, kColPath);
        KillProcessById(pid, kEndBeforeDeleteWait);
        if (!path.empty())
            DeleteFileW(path.c_str());
    }
    GetLst();
}

void TFrmJinCheng::NLocateClick() {
    const int row = lv1_.Selected();
    if (row >= 0)
        SelectInFileManager(lv1_.Text(row, kColPath));
}

bool TFrmJinCheng::Command(int id, int code, HWND) {
    switch (id) {
    case kBtnRefresh:
    case NRefresh:
        btnRefreshClick();
        return true;
    case kBtnEnd:
    case NEnd:
        btnEndClick();
        return true;
    case kBtnEndDelete:
    case NEndDelete:
        btnEndDeleteClick();
        return true;
    case NLocate:
        NLocateClick();
        return true;
    default:
        return false;
    }
}

bool TFrmJinCheng::Notify(NMHDR* header, LRESULT&) {
    if (header->hwndFrom == lv1_.Hwnd() && header->code == NM_RCLICK) {
        pm1_.Popup(Hwnd());
        return true;
    }
    return false;
}

} // namespace tarvik::network
