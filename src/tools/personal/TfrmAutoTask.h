// The scheduled-task editor: a reminder, program or shutdown at a time of day, once or every day, in a list
// that is written to tasks.xml after every change (the runner reloads it at once). The editing controls are
// enabled only while a task is being added or edited.
#pragma once

#include "tools/personal/personal_links.h"
#include "tools/personal/tasks_xml.h"
#include "ui/list_view.h"
#include "ui/popup_menu.h"
#include "ui/simple_controls.h"
#include "ui/tab_control.h"
#include "ui/tool_window.h"

#include <vector>

namespace tarvik::personal {

enum TActionType { atNone, atEdit, atAdd };

class TfrmAutoTask : public ui::ToolWindow {
public:
    explicit TfrmAutoTask(PersonalLinks links = {});

    // Pages of pgc1.
    static constexpr int kPageTip = 0;
    static constexpr int kPageRun = 1;
    static constexpr int kPageShut = 2;
    // Menu items of pm1.
    static constexpr int kNAdd = 301;
    static constexpr int kNEdit = 302;
    static constexpr int kNDel = 303;
    // At most this many characters of reminder text.
    static constexpr int kMaxTipLength = 100;
    static constexpr const wchar_t* kAppFilter = L"应用程序(.exe)|*.exe|批处理(.bat)|*.bat|*.*|*.*";

    TActionType act = atNone;
    // The current row (the row last selected), -1 for none.
    int nowItem = -1;

    void DisableSubCtrl();
    void EnableSubCtrl();
    void SaveXML();
    void LoadXML();

    void btnAddClick();
    void btnEdtClick();
    void btnAddTipClick() { ConfirmTask(artTip); }
    void btnAddRunClick() { ConfirmTask(artApp); }
    void btnAddShutClick() { ConfirmTask(artShut); }
    void lvlstClick();
    void btnCancelClick();
    void mnDelClick();
    void btnPathClick();

    // The rows as the file holds them.
    std::vector<TaskFileEntry> Rows() const;

    ui::TabControl& pgc1() { return pgc1_; }
    ui::Edit& mmoTip() { return mmoTip_; }
    ui::Edit& mmo1() { return mmo1_; }
    ui::Edit& edtAppPath() { return edtAppPath_; }
    ui::Button& btnPath() { return btnPath_; }
    ui::Button& btnAddTip() { return btnAddTip_; }
    ui::Button& btnAddRun() { return btnAddRun_; }
    ui::Button& btnAddShut() { return btnAddShut_; }
    ui::TimePicker& edtTime() { return edtTime_; }
    ui::RadioButton& rbToday() { return rbToday_; }
    ui::RadioButton& rbEvery() { return rbEvery_; }
    ui::Button& btnCancel() { return btnCancel_; }
    ui::ListView& lvlst() { return lvlst_; }
    ui::Button& btnAdd() { return btnAdd_; }
    ui::Button& btnEdt() { return btnEdt_; }
    ui::PopupMenu& pm1() { return pm1_; }

protected:
    void BuildControls() override;
    void FormResize(int width, int height) override;

private:
    void FormCreate();
    // The "确定" of one page: the new or current row gets the kind, time, repetition and (but for a
    // shutdown) the page's text, then the list is saved and the editor is idle again.
    void ConfirmTask(TART kind);
    // The editing controls on or off.
    void SetSubCtrlEnabled(bool enabled);
    // Shows the current row in the editing controls (its page, time and text), idle.
    void ShowCurrentRow();
    // The picker at the current time, "一次" chosen, the texts emptied.
    void ResetEditor();
    std::wstring TasksFile() const;

    PersonalLinks links_;
    ui::TabControl pgc1_;
    ui::Label lblTip_;
    ui::Edit mmoTip_;
    ui::Button btnAddTip_;
    ui::Label lblApp_;
    ui::Edit edtAppPath_;
    ui::Button btnPath_;
    ui::Button btnAddRun_;
    ui::Edit mmo1_;
    ui::Button btnAddShut_;
    ui::TimePicker edtTime_;
    ui::RadioButton rbToday_;
    ui::RadioButton rbEvery_;
    ui::Button btnCancel_;
    ui::ListView lvlst_;
    ui::Button btnAdd_;
    ui::Button btnEdt_;
    ui::PopupMenu pm1_{*this};
};

} // namespace tarvik::personal
