// The shared-folder window: the machine's shares without the administrative ones, with check boxes to stop
// sharing several at once, and a context menu to browse to a share or stop sharing it.
#pragma once

#include "tools/system/share_api.h"
#include "ui/list_view.h"
#include "ui/popup_menu.h"
#include "ui/simple_controls.h"
#include "ui/tool_window.h"

namespace tarvik::system {

class TfrmNetshare : public ui::ToolWindow {
public:
    explicit TfrmNetshare(ShareSource shares = LocalShares());

    // Menu commands.
    static constexpr int kMnOpen = 303;
    static constexpr int kMnNDel = 304;
    static constexpr const wchar_t* kCaption = L"共享管理";

    ui::ListView& lvShares() { return lvShares_; }
    ui::CheckBox& chkAll() { return chkAll_; }
    ui::Button& btnDel() { return btnDel_; }
    const ui::PopupMenu& Menu() const { return pm_; }

    void getshares();
    void chkAllClick();
    void btnDelClick();
    void mnOpenClick();
    void mnNDelClick();

protected:
    void BuildControls() override;
    void FormResize(int width, int height) override;

private:
    void FormCreate() { getshares(); }

    ShareSource shares_;
    ui::ListView lvShares_;
    ui::CheckBox chkAll_;
    ui::Button btnDel_;
    ui::PopupMenu pm_{*this};
};

} // namespace tarvik::system
