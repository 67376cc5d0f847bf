#include "tools/personal/TfrmAutoTask.h"

#include "common/win/files.h"
#include "common/win/folders.h"
#include "tools/personal/tasks_file.h"
#include "tools/personal/trdAutoTask.h"
#include "tools/tool_classes.h"
#include "ui/file_dialogs.h"
#include "ui/metrics.h"

#include <algorithm>
#include <initializer_list>
#include <span>

namespace tarvik::personal {
namespace {

// The design at 96 DPI: the pages on top, the time and repetition under them, the list, the two buttons.
constexpr int kPagesHeight = 152;
constexpr int kTimeRowTop = 168;
constexpr int kListTop = 200;
constexpr int kTimeWidth = 110;
constexpr int kRadioWidth = 60;
constexpr int kPageTextWidth = 340;
constexpr int kPageButtonLeft = 372;
constexpr int kPageButtonTop = 91;
constexpr int kPathButtonWidth = 26;
constexpr int kListButtonWidth = 80;

// Columns of lvlst.
constexpr int kTimeColumn = 1;
constexpr int kRepeatColumn = 2;
constexpr int kContentColumn = 3;
constexpr int kKindColumnWidth = 60;
constexpr int kTimeColumnWidth = 100;
constexpr int kRepeatColumnWidth = 60;
constexpr int kContentColumnWidth = 150;

constexpr const wchar_t* kShutdownPageNote[] = {
    L"说明：",
    L"点击[添加任务]或[编辑]后，任务编辑框才会处于可修改状态",
    L"",
    L"本功能可以定时提醒用户一些重要事情",
    L"例如上班族可以用它做会议提醒，偷菜族可以用它提醒成熟时间",
    L"，",
    L"情侣可以用它来提醒约会时间....",
    L"希望此功能能给用户带来方便。",
};

std::wstring JoinLines(std::span<const wchar_t* const> lines) {
    std::wstring text;
    for (const wchar_t* line : lines)
        text += (text.empty() ? L"" : L"\r\n") + std::wstring(line);
    return text;
}

TimeOfDay TimeOf(const SYSTEMTIME& value) {
    return {value.wHour, value.wMinute, value.wSecond};
}

SYSTEMTIME TodayAt(const TimeOfDay& time) {
    SYSTEMTIME value{};
    GetLocalTime(&value);
    value.wHour = static_cast<WORD>(time.hour);
    value.wMinute = static_cast<WORD>(time.minute);
    value.wSecond = static_cast<WORD>(time.second);
    value.wMilliseconds = 0;
    return value;
}

} // namespace

TfrmAutoTask::TfrmAutoTask(PersonalLinks links) : ToolWindow(tools::kTfrmAutoTask), links_(std::move(links)) {
    pm1_.Add(kNAdd, L"添加", [this] { btnAddClick(); });
    pm1_.Add(kNEdit, L"编辑", [this] { btnEdtClick(); });
    pm1_.Add(kNDel, L"删除", [this] { mnDelClick(); });
}

void TfrmAutoTask::BuildControls() {
    const ui::Metrics m = ui::Layout();
    pgc1_.Create(*this, ui::ScaledRect(8, 8, 473, kPagesHeight));
    const RECT pageButton =
        ui::Rect(ui::Scale(kPageButtonLeft), ui::Scale(kPageButtonTop), m.buttonWidth, m.buttonHeight);

    ui::TabPage& tip = pgc1_.AddPage(L"提醒");
    lblTip_.Create(tip, ui::ScaledRect(8, 8, 200, 18), L"提示内容：");
    mmoTip_.Create(tip, ui::ScaledRect(8, 28, kPageTextWidth, 88),
                   ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL);
    mmoTip_.SetLimit(kMaxTipLength);
    btnAddTip_.Create(tip, pageButton, L"确定");
    btnAddTip_.onClick = [this] { btnAddTipClick(); };

    ui::TabPage& run = pgc1_.AddPage(L"运行程序");
    lblApp_.Create(run, ui::ScaledRect(8, 8, 200, 18), L"要运行的程序:");
    edtAppPath_.Create(run, ui::ScaledRect(8, 30, kPageTextWidth - kPathButtonWidth - 4, 22));
    btnPath_.Create(run, ui::ScaledRect(8 + kPageTextWidth - kPathButtonWidth, 30, kPathButtonWidth, 22), L"...");
    btnPath_.onClick = [this] { btnPathClick(); };
    btnAddRun_.Create(run, pageButton, L"确定");
    btnAddRun_.onClick = [this] { btnAddRunClick(); };

    ui::TabPage& shut = pgc1_.AddPage(L"关机");
    mmo1_.Create(shut, ui::ScaledRect(8, 8, kPageTextWidth, 108), ES_MULTILINE | ES_READONLY | WS_VSCROLL);
    mmo1_.SetText(JoinLines(kShutdownPageNote));
    mmo1_.Enable(false);
    btnAddShut_.Create(shut, pageButton, L"确定");
    btnAddShut_.onClick = [this] { btnAddShutClick(); };
    pgc1_.Select(kPageShut);

    edtTime_.Create(*this, ui::ScaledRect(8, kTimeRowTop, kTimeWidth, 22));
    rbToday_.Create(*this, ui::ScaledRect(8 + kTimeWidth + 12, kTimeRowTop + 1, kRadioWidth, 20), L"一次", true);
    rbEvery_.Create(*this, ui::ScaledRect(8 + kTimeWidth + 12 + kRadioWidth, kTimeRowTop + 1, kRadioWidth, 20),
                    L"每天");
    rbToday_.Select();
    btnCancel_.Create(*this, ui::Rect(0, ui::Scale(kTimeRowTop) - 1, m.buttonWidth, m.buttonHeight), L"取消");
    btnCancel_.onClick = [this] { btnCancelClick(); };

    lvlst_.Create(*this, ui::ScaledRect(8, kListTop, 473, 150), LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL,
                  LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    lvlst_.AddColumn(L"类型", kKindColumnWidth);
    lvlst_.AddColumn(L"时间", kTimeColumnWidth);
    lvlst_.AddColumn(L"次数", kRepeatColumnWidth);
    lvlst_.AddColumn(L"备注", kContentColumnWidth);
    lvlst_.onClick = [this](int) { lvlstClick(); };
    lvlst_.onRightClick = [this](int) { pm1_.Popup(); };

    btnAdd_.Create(*this, ui::Rect(0, 0, ui::Scale(kListButtonWidth), m.buttonHeight), L"添加任务");
    btnAdd_.onClick = [this] { btnAddClick(); };
    btnEdt_.Create(*this, ui::Rect(0, 0, ui::Scale(kListButtonWidth), m.buttonHeight), L"编辑");
    btnEdt_.onClick = [this] { btnEdtClick(); };

    FormCreate();
}

void TfrmAutoTask::FormResize(int width, int height) {
    if (lvlst_.Hwnd() == nullptr)
        return;
    const ui::Metrics m = ui::Layout();
    const int inner = width - 2 * m.margin;
    pgc1_.Move(ui::Rect(m.margin, m.margin, inner, ui::Scale(kPagesHeight)));
    pgc1_.LayoutPages();
    btnCancel_.Move(
        ui::Rect(width - m.margin - m.buttonWidth, ui::Scale(kTimeRowTop) - 1, m.buttonWidth, m.buttonHeight));
    const int buttonsTop = height - m.margin - m.buttonHeight;
    const int listTop = ui::Scale(kListTop);
    lvlst_.Move(ui::Rect(m.margin, listTop, inner, std::max(0, buttonsTop - m.gap - listTop)));
    const int buttonWidth = ui::Scale(kListButtonWidth);
    btnEdt_.Move(ui::Rect(width - m.margin - buttonWidth, buttonsTop, buttonWidth, m.buttonHeight));
    btnAdd_.Move(ui::Rect(width - m.margin - 2 * buttonWidth - m.gap, buttonsTop, buttonWidth, m.buttonHeight));
}

std::wstring TfrmAutoTask::TasksFile() const {
    return (links_.folder.empty() ? AppDir() : links_.folder) + kTasksFileName;
}

void TfrmAutoTask::FormCreate() {
    act = atNone;
    DisableSubCtrl();
    if (PathExists(TasksFile()))
        LoadXML();
}

void TfrmAutoTask::SetSubCtrlEnabled(bool enabled) {
    for (ui::Control* control :
         std::initializer_list<ui::Control*>{&edtTime_, &rbEvery_, &rbToday_, &btnCancel_, &mmoTip_, &btnAddTip_,
                                             &edtAppPath_, &btnAddRun_, &btnPath_, &btnAddShut_})
        control->Enable(enabled);
    btnAdd_.Enable(!enabled);
    btnEdt_.Enable(!enabled);
}

void TfrmAutoTask::DisableSubCtrl() {
    act = atNone;
    SetSubCtrlEnabled(false);
}

void TfrmAutoTask::EnableSubCtrl() {
    SetSubCtrlEnabled(true);
}

void TfrmAutoTask::LoadXML() {
    const std::optional<std::vector<TaskFileEntry>> entries = ReadTaskEntries(TasksFile());
    lvlst_.Clear();
    nowItem = -1;
    if (!entries)
        return;
    for (const TaskFileEntry& entry : *entries)
        lvlst_.AddRow({entry.kind, entry.time, entry.repetition, entry.content});
}

std::vector<TaskFileEntry> TfrmAutoTask::Rows() const {
    std::vector<TaskFileEntry> rows;
    for (int row = 0; row < lvlst_.Count(); ++row)
        rows.push_back({lvlst_.Text(row, 0), lvlst_.Text(row, kTimeColumn), lvlst_.Text(row, kRepeatColumn),
                        lvlst_.Text(row, kContentColumn)});
    return rows;
}

void TfrmAutoTask::SaveXML() {
    const std::vector<TaskFileEntry> rows = Rows();
    if (links_.runner != nullptr)
        links_.runner->SaveEditorTasks(rows);
    else
        WriteTaskEntries(TasksFile(), rows);
}

void TfrmAutoTask::ResetEditor() {
    mmoTip_.SetText(L"");
    SYSTEMTIME now{};
    GetLocalTime(&now);
    edtTime_.SetTime(now);
    rbToday_.Select();
    edtAppPath_.SetText(L"");
}

void TfrmAutoTask::btnAddClick() {
    ResetEditor();
    act = atAdd;
    EnableSubCtrl();
    pgc1_.Select(kPageTip);
}

void TfrmAutoTask::btnEdtClick() {
    act = atEdit;
    EnableSubCtrl();
}

void TfrmAutoTask::ConfirmTask(TART kind) {
    int row = -1;
    if (act == atAdd) {
        row = lvlst_.AddRow({L"", L"", L"", L""});
    } else if (act == atEdit) {
        // "编辑" before any row was chosen: nothing to change.
        if (nowItem < 0 || nowItem >= lvlst_.Count()) {
            DisableSubCtrl();
            return;
        }
        row = nowItem;
    } else {
        return;
    }
    lvlst_.SetText(row, 0, KindText(kind));
    lvlst_.SetText(row, kTimeColumn, LongTimeText(TimeOf(edtTime_.Time())));
    lvlst_.SetText(row, kRepeatColumn, rbToday_.Checked() ? kRepeatOnce : kRepeatDaily);
    if (kind == artTip)
        lvlst_.SetText(row, kContentColumn, mmoTip_.Text());
    else if (kind == artApp)
        lvlst_.SetText(row, kContentColumn, edtAppPath_.Text());
    SaveXML();
    DisableSubCtrl();
}

void TfrmAutoTask::ShowCurrentRow() {
    DisableSubCtrl();
    if (const std::optional<TimeOfDay> time = ParseTimeOfDay(lvlst_.Text(nowItem, kTimeColumn)))
        edtTime_.SetTime(TodayAt(*time));
    const std::optional<TART> kind = KindFromText(lvlst_.Text(nowItem, 0));
    if (kind == artTip) {
        mmoTip_.SetText(lvlst_.Text(nowItem, kContentColumn));
        pgc1_.Select(kPageTip);
    } else if (kind == artApp) {
        edtAppPath_.SetText(lvlst_.Text(nowItem, kContentColumn));
        pgc1_.Select(kPageRun);
    } else if (kind == artShut) {
        pgc1_.Select(kPageShut);
    }
}

void TfrmAutoTask::lvlstClick() {
    const int row = lvlst_.Selected();
    if (row < 0)
        return;
    nowItem = row;
    ShowCurrentRow();
}

void TfrmAutoTask::btnCancelClick() {
    if (nowItem >= 0 && nowItem < lvlst_.Count())
        ShowCurrentRow();
}

void TfrmAutoTask::mnDelClick() {
    ResetEditor();
    DisableSubCtrl();
    const int row = lvlst_.Selected();
    if (row >= 0) {
        lvlst_.DeleteRow(row);
        if (row == nowItem)
            nowItem = -1;
        else if (row < nowItem)
            --nowItem; // the same task, one row up
    }
    SaveXML();
}

void TfrmAutoTask::btnPathClick() {
    ui::FileDialogRequest request{ui::FileDialogKind::Open, L"", kAppFilter, L"", L"", L""};
    if (const std::optional<std::wstring> path = ui::AskForPath(Hwnd(), request))
        edtAppPath_.SetText(*path);
}

} // namespace tarvik::personal
