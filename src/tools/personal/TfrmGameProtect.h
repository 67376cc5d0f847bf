// The game password window: a list of games with their shell icons (double-click starts one), titles edited
// in place, and the one password that F7 pastes, set through two masked input boxes. Everything lives in
// games.xml, saved after every change.
#pragma once

#include "tools/personal/games_file.h"
#include "tools/personal/personal_links.h"
#include "ui/file_icon_list.h"
#include "ui/list_view.h"
#include "ui/popup_menu.h"
#include "ui/simple_controls.h"
#include "ui/tool_window.h"

#include <string>
#include <vector>

namespace tarvik::personal {

class TfrmGameProtect : public ui::ToolWindow {
public:
    explicit TfrmGameProtect(PersonalLinks links = {});

    static constexpr int kNAdd = 401;
    static constexpr int kNDel = 402;
    static constexpr int kNCaption = 403;
    static constexpr int kNPass = 404;
    static constexpr const wchar_t* kPasswordTitle = L"设置网游密码";
    static constexpr const wchar_t* kNewPasswordPrompt = L"请输入新密码,不修改请留空";
    static constexpr const wchar_t* kRepeatPasswordPrompt = L"请再次输入密码";
    static constexpr const wchar_t* kPasswordMismatch = L"操作失败，两次输入的密码不相同! ";

    void LoadXML();
    // Writes games.xml; `changed` says whether the user changed something (a file that could not be read is
    // only replaced then).
    void SaveXML(bool changed = true);

    void NAddClick();
    void NDelClick();
    void NCaptionClick();
    void NPassClick();
    void pm1Popup();
    void lvlstDblClick();
    void lvlstEdited(int row, const std::wstring& text);

    // The stored password (`key`) and the games in row order.
    const std::wstring& key() const { return key_; }
    const std::vector<GameEntry>& Games() const { return games_; }

    ui::ListView& lvlst() { return lvlst_; }
    ui::PopupMenu& pm1() { return pm1_; }
    ui::Label& pnl1() { return pnl1_; }
    ui::Label& pnl2() { return pnl2_; }
    HIMAGELIST il1() const { return il1_.Handle(); }

protected:
    void BuildControls() override;
    void FormResize(int width, int height) override;

private:
    void FormCreate();
    void AddGame(const GameEntry& game);
    void SetKey(const std::wstring& key);

    PersonalLinks links_;
    GamesStore store_;
    std::wstring key_;
    std::vector<GameEntry> games_;
    ui::Label pnl1_;
    ui::ListView lvlst_;
    ui::Label pnl2_;
    ui::FileIconList il1_{ui::FileIconList::kLargeIconSize};
    ui::PopupMenu pm1_{*this};
};

} // namespace tarvik::personal
