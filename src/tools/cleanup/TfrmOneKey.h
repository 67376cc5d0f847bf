// The one-click tool: fifteen rows of common problems, a diagnosis that fills their results, a repair of every
// row that does not read "[正常]", and the diagnosis report. The diagnosis and the repair run in their order on
// the window's worker; whatever touches a window (its own rows, the start-up window, the patch window) is
// handed to the GUI thread in that same order. The rows without a check of their own and the junk row run as
// row threads, each on a worker of its own.
#pragma once

#include "tools/cleanup/junk_threads.h"
#include "tools/cleanup/onekey_checks.h"
#include "tools/patches/hot_fix_link.h"
#include "ui/list_view.h"
#include "ui/simple_controls.h"
#include "ui/tool_window.h"
#include "ui/worker.h"

#include <functional>
#include <string>
#include <vector>

namespace tarvik::system {
class TfrmRegRun;
}

namespace tarvik::cleanup {

// What the tool does to the machine beyond the registry, replaceable so that tests neither wait the timed
// rows' real seconds nor clean the system's folders nor re-register its libraries.
struct OneKeyEnvironment {
    TSubThread::Sleeper sleep;                            // the timed rows' waits; null: real time
    std::vector<std::wstring> junkFolders;                // the junk row's folders; empty: the system's three
    LibraryRegistrar registerLibrary;                     // null: RegisterSystemLibrary
    CommandRunner runHidden;                              // null: RunHidden
    std::function<patches::HotFixActions*()> patchWindow; // null: the application's live patch window
};

class TfrmOneKey : public ui::ToolWindow, public patches::OneKeyPatchRow {
public:
    explicit TfrmOneKey(OneKeyEnvironment environment = {});
    ~TfrmOneKey() override;

    static constexpr const wchar_t* kCaption = L"Tarvik一键优化功能";

    void additem(const std::wstring& capt, const std::wstring& content);
    // Finds the live patch window and start-up window (each time the window is shown).
    void getFrms();
    void btnScanClick();
    void btnFixClick();
    void btnExportClick();

    // Row 9, which the patch window's fix run marks "[已处理]" when it ends.
    std::wstring PatchRowText() const override { return RowText(kRowPatches); }
    void SetPatchRowText(const std::wstring& text) override { SetRow(kRowPatches, text); }

    ui::ListView& lv1() { return lv1_; }
    ui::Button& btnScan() { return btnScan_; }
    ui::Button& btnFix() { return btnFix_; }
    ui::Button& btnExport() { return btnExport_; }
    std::wstring RowText(int row) const { return lv1_.Text(row, kResultColumn); }
    // From a press of "一键诊断" or "一键解决" until its last step has been carried out.
    bool Busy() const { return busy_; }
    // The windows found by the last getFrms.
    bool HasStartupWindow() const;
    bool HasPatchWindow() const { return frmFix_ != nullptr; }

protected:
    void BuildControls() override;
    void FormShow() override;
    void FormResize(int width, int height) override;

private:
    // The repair's steps for rows 9 and 5, on the GUI thread.
    void FixPatchRow();
    void FixStartupRow();
    void DiagnoseStartupRow();
    void DiagnosePatchRow();
    void SetRow(int row, const std::wstring& text);
    void EndAction();
    system::TfrmRegRun* StartupWindow() const;
    std::vector<std::wstring> RowTexts() const;

    OneKeyEnvironment environment_;
    ui::ListView lv1_;
    ui::Button btnScan_;
    ui::Button btnFix_;
    ui::Button btnExport_;
    ui::Worker worker_{*this};
    // One worker per row thread, so that the rows count and scan side by side.
    ui::Worker malwareRow_{*this};
    ui::Worker processesRow_{*this};
    ui::Worker servicesRow_{*this};
    ui::Worker patchesRow_{*this};
    ui::Worker junkRow_{*this};
    patches::HotFixActions* frmFix_ = nullptr;
    system::TfrmRegRun* frmRun_ = nullptr;
    bool busy_ = false;
};

} // namespace tarvik::cleanup
