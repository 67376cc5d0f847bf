// Thin wrapper over the list-view common control (report view): columns, rows, check boxes, selection,
// icons and groups where the control offers them, and the notifications a window acts on.
#pragma once

#include "ui/control.h"

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace tarvik::ui {

// What a group shows besides its header. The footer is part of Windows XP's LVGROUP; the title image (an
// index into the group header image list) exists only in Vista's (see vista_list_group.h).
struct ListGroupLook {
    std::wstring footer;
    int titleImage = -1;
};

class ListView : public Control {
public:
    // Report view with full-row selection; `extendedStyle` adds LVS_EX_CHECKBOXES and the like.
    void Create(Window& parent, RECT bounds, DWORD style = LVS_REPORT | LVS_SHOWSELALWAYS,
                DWORD extendedStyle = LVS_EX_FULLROWSELECT);
    // `width` is the design's, at 96 DPI.
    void AddColumn(const std::wstring& caption, int width, int format = LVCFMT_LEFT);
    // `width` in pixels.
    void SetColumnWidth(int column, int width) { ListView_SetColumnWidth(hwnd_, column, width); }
    int ColumnCount() const;
    std::wstring ColumnCaption(int column) const;

    // Appends a row (texts by column) and returns its index.
    int AddRow(const std::vector<std::wstring>& texts, LPARAM data = 0, int image = -1);
    int InsertRow(int index, const std::vector<std::wstring>& texts, LPARAM data = 0, int image = -1);
    void SetText(int row, int column, const std::wstring& text);
    std::wstring Text(int row, int column) const;
    LPARAM Data(int row) const;
    void DeleteRow(int row) { ListView_DeleteItem(hwnd_, row); }
    void Clear() { ListView_DeleteAllItems(hwnd_); }
    int Count() const { return ListView_GetItemCount(hwnd_); }

    bool Checked(int row) const { return ListView_GetCheckState(hwnd_, row) != FALSE; }
    void SetChecked(int row, bool checked) { ListView_SetCheckState(hwnd_, row, checked ? TRUE : FALSE); }
    // Every row's check box (a "全选" box).
    void CheckAll(bool checked);
    // The rows whose box is ticked, in order.
    std::vector<int> CheckedRows() const;

    int Selected() const { return ListView_GetNextItem(hwnd_, -1, LVNI_SELECTED); }
    std::vector<int> SelectedRows() const;
    void Select(int row);

    // Starts editing a row's caption in place (LVS_EDITLABELS); onEdited runs when the user confirms.
    void EditLabel(int row) {
        SetFocus(hwnd_);
        ListView_EditLabel(hwnd_, row);
    }

    void SetImageList(HIMAGELIST images, int kind = LVSIL_SMALL) { ListView_SetImageList(hwnd_, images, kind); }
    void EnsureVisible(int row) { ListView_EnsureVisible(hwnd_, row, FALSE); }
    void RedrawRow(int row) { ListView_RedrawItems(hwnd_, row, row); }
    void BeginUpdate() { SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0); }
    void EndUpdate();

    // Group view: false where the control has none (Windows 2000, Wine 8). Callers then show the group
    // another way (see GroupedList).
    bool EnableGroupView();
    void DisableGroupView() { SendMessageW(hwnd_, LVM_ENABLEGROUPVIEW, FALSE, 0); }
    // The first group the control takes decides the form of LVGROUP for good: Vista's where the control
    // accepts it (title images show), Windows XP's otherwise (XP's control wants its own size).
    bool AddGroup(int groupId, const std::wstring& header, const ListGroupLook& look = {});
    // Changes the header, footer and title image of a group the control holds.
    bool SetGroup(int groupId, const std::wstring& header, const ListGroupLook& look = {});
    void RemoveGroup(int groupId) { ListView_RemoveGroup(hwnd_, groupId); }
    void RemoveAllGroups() { ListView_RemoveAllGroups(hwnd_); }
    // True once the control took a group in Vista's form: only then are title images shown, from the image
    // list set with SetImageList(images, kGroupHeaderImageList).
    bool TakesVistaGroups() const { return groupForm_ == GroupForm::Vista; }
    void SetRowGroup(int row, int groupId);

    // Clicks on a row (-1: on no row).
    std::function<void(int row)> onClick;
    std::function<void(int row)> onRightClick;
    std::function<void(int row)> onDoubleClick;
    // Custom drawing: the result of NM_CUSTOMDRAW (CDRF_...).
    std::function<LRESULT(NMLVCUSTOMDRAW& draw)> onCustomDraw;
    // A caption edited in place and confirmed (not cancelled); the row keeps the new text.
    std::function<void(int row, const std::wstring& text)> onEdited;
    // The hint of a row (LVS_EX_INFOTIP); empty for none.
    std::function<std::wstring(int row)> onInfoTip;

protected:
    std::optional<LRESULT> OnNotify(NMHDR& header) override;

private:
    enum class GroupForm { Undecided, Vista, Xp };
    bool SendGroup(UINT message, WPARAM wParam, GroupForm form, int groupId, const std::wstring& header,
                   const ListGroupLook& look);

    GroupForm groupForm_ = GroupForm::Undecided;
};

} // namespace tarvik::ui
