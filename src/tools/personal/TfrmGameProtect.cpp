#include "tools/personal/TfrmGameProtect.h"

#include "common/win/files.h"
#include "common/win/folders.h"
#include "common/win/shell.h"
#include "common/win/system_routines.h"
#include "tools/tool_classes.h"
#include "ui/file_dialogs.h"
#include "ui/fonts.h"
#include "ui/input_box.h"
#include "ui/message_box.h"
#include "ui/metrics.h"

namespace tarvik::personal {
namespace {

// The design at 96 DPI: a guidance line above and below the icons.
constexpr int kBannerHeight = 35;

std::wstring FileNameOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

} // namespace

TfrmGameProtect::TfrmGameProtect(PersonalLinks links)
    : ToolWindow(tools::kTfrmGameProtect), links_(std::move(links)),
      store_((links_.folder.empty() ? AppDir() : links_.folder) + kGamesFileName) {
    pm1_.Add(kNAdd, L"增加", [this] { NAddClick(); });
    pm1_.Add(kNDel, L"删除", [this] { NDelClick(); });
    pm1_.Add(kNCaption, L"修改标题", [this] { NCaptionClick(); });
    pm1_.AddSeparator();
    pm1_.Add(kNPass, L"设置密码", [this] { NPassClick(); });
    pm1_.onPopup = [this] { pm1Popup(); };
}

void TfrmGameProtect::BuildControls() {
    const DWORD centred = SS_CENTER | SS_CENTERIMAGE;
    pnl1_.Create(*this, ui::ScaledRect(0, 0, 484, kBannerHeight), L"点右键添加要保护的网游和设置登陆密码", centred);
    pnl1_.SetFont(ui::BannerFont());
    lvlst_.Create(*this, ui::ScaledRect(0, kBannerHeight, 484, 207),
                  LVS_ICON | LVS_EDITLABELS | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_AUTOARRANGE, 0);
    lvlst_.SetImageList(il1_.Handle(), LVSIL_NORMAL);
    lvlst_.onRightClick = [this](int) { pm1_.Popup(); };
    lvlst_.onDoubleClick = [this](int) { lvlstDblClick(); };
    lvlst_.onEdited = [this](int row, const std::wstring& text) { lvlstEdited(row, text); };
    pnl2_.Create(*this, ui::ScaledRect(0, 242, 484, kBannerHeight), L"进入游戏，可按 F7 自动输入网游密码，避免键盘记录",
                 centred);
    pnl2_.SetFont(ui::BannerFont());
    FormCreate();
}

void TfrmGameProtect::FormResize(int width, int height) {
    if (lvlst_.Hwnd() == nullptr)
        return;
    const int banner = ui::Scale(kBannerHeight);
    pnl1_.Move(ui::Rect(0, 0, width, banner));
    lvlst_.Move(ui::Rect(0, banner, width, std::max(0, height - 2 * banner)));
    pnl2_.Move(ui::Rect(0, std::max(banner, height - banner), width, banner));
}

void TfrmGameProtect::FormCreate() {
    if (PathExists(store_.Path()))
        LoadXML();
}

void TfrmGameProtect::SetKey(const std::wstring& key) {
    key_ = key;
    if (links_.setGameKey)
        links_.setGameKey(key_);
}

void TfrmGameProtect::AddGame(const GameEntry& game) {
    const int image = il1_.Add(GetShellIcon(game.path, false));
    games_.push_back(game);
    lvlst_.AddRow({game.title}, 0, image);
}

void TfrmGameProtect::LoadXML() {
    lvlst_.Clear();
    il1_.Clear();
    games_.clear();
    GamesFile file = store_.Load();
    for (const GameEntry& game : file.games)
        AddGame(game);
    SetKey(file.key);
}

void TfrmGameProtect::SaveXML(bool changed) {
    store_.Save(key_, games_, changed);
}

void TfrmGameProtect::NAddClick() {
    const ui::FileDialogRequest request{ui::FileDialogKind::Open, L"", L"*.EXE|*.exe", L"", L"", L""};
    const std::optional<std::wstring> path = ui::AskForPath(Hwnd(), request);
    if (path)
        AddGame({FileNameOf(*path), *path});
    // Written even when the dialog was cancelled (the same content again).
    SaveXML(path.has_value());
}

void TfrmGameProtect::NDelClick() {
    const int row = lvlst_.Selected();
    if (row < 0 || row >= static_cast<int>(games_.size()))
        return;
    lvlst_.DeleteRow(row);
    games_.erase(games_.begin() + row);
    SaveXML();
}

void TfrmGameProtect::NCaptionClick() {
    const int row = lvlst_.Selected();
    if (row >= 0)
        lvlst_.EditLabel(row);
}

void TfrmGameProtect::lvlstEdited(int row, const std::wstring& text) {
    if (row < 0 || row >= static_cast<int>(games_.size()))
        return;
    games_[static_cast<std::size_t>(row)].title = text;
    SaveXML();
}

void TfrmGameProtect::NPassClick() {
    const std::optional<std::wstring> first =
        ui::InputBox(Hwnd(), {kPasswordTitle, kNewPasswordPrompt, /*masked=*/true});
    if (!first || first->empty())
        return;
    const std::optional<std::wstring> second =
        ui::InputBox(Hwnd(), {kPasswordTitle, kRepeatPasswordPrompt, /*masked=*/true});
    if (!second || *second != *first) {
        ui::ShowMessage(Hwnd(), kPasswordMismatch);
        return;
    }
    SetKey(*first);
    SaveXML();
}

void TfrmGameProtect::pm1Popup() {
    const bool selected = lvlst_.Selected() >= 0;
    pm1_.SetEnabled(kNDel, selected);
    pm1_.SetEnabled(kNCaption, selected);
}

void TfrmGameProtect::lvlstDblClick() {
    const int row = lvlst_.Selected();
    if (row < 0 || row >= static_cast<int>(games_.size()))
        return;
    // The path is the program to open, never a command line: nothing in it becomes an argument.
    StartProgram(games_[static_cast<std::size_t>(row)].path);
}

} // namespace tarvik::personal
