// How the one-click tool and the patch window reach each other. Each finds the other's live window among the
// application's forms by its class name (tools/tool_classes.h) every time it needs it; either may be absent
// (the patch window closes itself at creation when its catalogue or the system's version is missing), and
// then the caller falls back to its own handling. Everything here runs on the GUI thread.
//
// The one-click tool, when shown and when diagnosing or repairing its patch row:
//
//     if (patches::HotFixActions* frmFix = patches::FindHotFix()) {
//         frmFix->btnScanClick();                        // the scan, complete when it returns
//         row9 = PatchResult(frmFix->lstfixCount());     // the number of missing patches
//         frmFix->CheckAllRows();                        // a repair: every row checked,
//         frmFix->btnFixClick();                         // the fix run started; returns at once
//     }
//
// When a fix run ends (whoever started it) the patch window looks for the one-click window and, when its
// patch row reads "处理中...", sets it to "[已处理]" through OneKeyPatchRow, which the one-click window
// implements.
#pragma once

#include "tools/tool_classes.h"
#include "ui/application.h"
#include "ui/window.h"

#include <string>

namespace tarvik::patches {

// What the one-click tool uses of the patch window TfrmHotFix, and nothing more.
class HotFixActions {
public:
    // What "扫描" does: the list is rebuilt with the missing patches before this returns.
    virtual void btnScanClick() = 0;
    // The number of rows of the list lstfix: the missing patches of the last scan (0: none).
    virtual int lstfixCount() const = 0;
    // Sets the check mark of every row of lstfix.
    virtual void CheckAllRows() = 0;
    // What "修复" does: starts the fix run on the window's worker for the checked rows and returns at once.
    // With no row checked the run still starts and ends at once (buttons enabled, list rescanned).
    virtual void btnFixClick() = 0;

protected:
    ~HotFixActions() = default;
};

// What the end of a fix run uses of the one-click window TfrmOneKey: the status text of its patch row
// (row 9).
class OneKeyPatchRow {
public:
    virtual std::wstring PatchRowText() const = 0;
    virtual void SetPatchRowText(const std::wstring& text) = 0;

protected:
    ~OneKeyPatchRow() = default;
};

// The live window of `className` as the interface `Link`, or null when there is none (or it does not
// implement it).
template <typename Link> Link* FindToolLink(const wchar_t* className) {
    return dynamic_cast<Link*>(ui::Window::FromHwnd(ui::Application::Instance().FindFormByClass(className)));
}

// The live patch window, or null.
inline HotFixActions* FindHotFix() {
    return FindToolLink<HotFixActions>(tools::kTfrmHotFix);
}

// The live one-click window's patch row, or null.
inline OneKeyPatchRow* FindOneKeyPatchRow() {
    return FindToolLink<OneKeyPatchRow>(tools::kTfrmOneKey);
}

} // namespace tarvik::patches
