// The junk cleaner window: scans the recycle, prefetch and temporary folders (and, for a deep clean, the
// system drive for junk extensions) into a grouped, checkable list and deletes the checked files.
#pragma once

#include "tools/cleanup/junk_walk.h"
#include "ui/grouped_list.h"
#include "ui/list_view.h"
#include "ui/simple_controls.h"
#include "ui/tool_tip.h"
#include "ui/tool_window.h"

#include <string>

namespace tarvik::cleanup {

class TfrmCleanTemp : public ui::ToolWindow {
public:
    TfrmCleanTemp();

    void addone(const std::wstring& path, int groupid);
    void MakeFileList(const std::wstring& Path, const std::wstring& FileExt, int gpid);

    void btnScanClick();
    void btnStopClick();
    void btnCleanClick();
    void chkAllClick();
    void lv1Click();
    bool FormCloseQuery();
    void FormClose();

    // The tool's two flags, one pair for the process.
    static bool StopRequest() { return stopRequest_; }
    static bool Idle() { return busy_ == 0; }

    // Controls, for the window's callers and tests.
    ui::CheckBox& chkAll() { return chkAll_; }
    ui::CheckBox& chkDeepClean() { return chkDeepClean_; }
    ui::Button& btnScan() { return btnScan_; }
    ui::Button& btnStop() { return btnStop_; }
    ui::Button& btnClean() { return btnClean_; }
    ui::ProgressBar& pb1() { return pb1_; }
    ui::ListView& lv1() { return lv1_; }
    ui::Label& lbl1() { return lbl1_; }
    // Rows: caption (the file's full path), group id and check box.
    int RowCount() const { return lv1_.Count(); }
    std::wstring Caption(int row) const { return lv1_.Text(row, groups_.Column(0)); }
    int GroupOf(int row) const { return groups_.GroupOf(row); }
    const std::wstring& Hint() const { return hint_.Text(); }

    // The walk lets the window handle its messages (and shows its folder in the label) between directory
    // entries. Doing so at most every few milliseconds looks the same to the user and keeps the walk close
    // to the speed of a bare listing; 0 does it at every entry (tests that act at a given folder).
    static constexpr unsigned long kMessagePassMs = 15;
    void SetMessagePassInterval(unsigned long milliseconds) { messagePassMs_ = milliseconds; }

protected:
    void BuildControls() override;
    void FormResize(int width, int height) override;
    bool Command(int id, int code, HWND control) override;
    bool Notify(NMHDR* header, LRESULT& result) override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Marks the tool busy for the life of a scan or a clean (they can nest: "清理" works while a cancelled
    // scan unwinds), so the window is idle only when neither runs.
    class Busy {
    public:
        Busy() { ++busy_; }
        ~Busy() { --busy_; }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
    };

    WalkHooks Hooks();
    void ProcessMessagesWhenDue();
    void ProcessMessagesNow();
    void ResizeColumns();

    static inline bool stopRequest_ = false;
    static inline int busy_ = 0;

    ui::CheckBox chkAll_;
    ui::CheckBox chkDeepClean_;
    ui::Button btnScan_;
    ui::Button btnStop_;
    ui::Button btnClean_;
    ui::ProgressBar pb1_;
    ui::ListView lv1_;
    ui::GroupedList groups_;
    ui::ToolTip hint_;
    ui::Label lbl1_;
    std::wstring folderShown_; // the folder the walk is in, shown in the label at the next message pass
    unsigned long lastMessagePass_ = 0;
    unsigned long messagePassMs_ = kMessagePassMs;
};

} // namespace tarvik::cleanup
