// The services window: every Win32 service with state, start type and command line; start, stop and the
// start type from the context menu; a row's description as the list's hint.
#pragma once

#include "tools/system/svc_class.h"
#include "ui/list_view.h"
#include "ui/popup_menu.h"
#include "ui/tool_window.h"

#include <memory>
#include <vector>

namespace tarvik::system {

class TfrmSvc : public ui::ToolWindow {
public:
    TfrmSvc();

    static constexpr int kNStart = 201;
    static constexpr int kNStop = 202;
    static constexpr int kNAuto = 203;
    static constexpr int kNDemand = 204;
    static constexpr int kNDisable = 205;
    static constexpr const wchar_t* kCaption = L"系统服务管理";

    ui::ListView& lv1() { return lv1_; }
    const ui::PopupMenu& Menu() const { return menu_; }
    // Sub item 4 of a row: the description, kept with the row but not shown.
    std::wstring RowDescription(int row) const;
    // The list's current hint.
    const std::wstring& Hint() const { return hint_; }

    void getlist();
    void addSvc(const TSvcData& data, int index);
    void lv1Click();
    void NStartClick();
    void NStopClick();
    void NAutoClick() { SetStartOfSelected(kStartAuto); }
    void NDemandClick() { SetStartOfSelected(kStartDemand); }
    void NDisableClick() { SetStartOfSelected(kStartDisabled); }

protected:
    void BuildControls() override;
    void FormShow() override;
    void FormResize(int width, int height) override;
    bool Command(int id, int code, HWND control) override;
    bool Notify(NMHDR* header, LRESULT& result) override;

private:
    void SetStartOfSelected(DWORD startType);
    std::wstring SelectedService() const;
    void SetHint(const std::wstring& text);

    ui::ListView lv1_;
    ui::PopupMenu menu_;
    HWND tooltip_ = nullptr;
    std::wstring hint_;
    std::vector<std::unique_ptr<TSvcData>> rows_;
};

} // namespace tarvik::system
