#include "ui/list_view.h"

#include "ui/metrics.h"
#include "ui/vista_list_group.h"

#include <cstddef>

namespace tarvik::ui {

void ListView::Create(Window& parent, RECT bounds, DWORD style, DWORD extendedStyle) {
    CreateControl(parent, WC_LISTVIEWW, style | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, bounds);
    ListView_SetExtendedListViewStyle(hwnd_, extendedStyle);
}

void ListView::AddColumn(const std::wstring& caption, int width, int format) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = format;
    column.cx = Scale(width);
    column.pszText = const_cast<wchar_t*>(caption.c_str());
    ListView_InsertColumn(hwnd_, ColumnCount(), &column);
}

int ListView::ColumnCount() const {
    return Header_GetItemCount(ListView_GetHeader(hwnd_));
}

std::wstring ListView::ColumnCaption(int column) const {
    wchar_t buffer[256] = {};
    LVCOLUMNW info{};
    info.mask = LVCF_TEXT;
    info.pszText = buffer;
    info.cchTextMax = 256;
    ListView_GetColumn(hwnd_, column, &info);
    return buffer;
}

int ListView::AddRow(const std::vector<std::wstring>& texts, LPARAM data, int image) {
    return InsertRow(Count(), texts, data, image);
}

int ListView::InsertRow(int index, const std::vector<std::wstring>& texts, LPARAM data, int image) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM | (image >= 0 ? LVIF_IMAGE : 0);
    item.iItem = index;
    item.pszText = const_cast<wchar_t*>(texts.empty() ? L"" : texts[0].c_str());
    item.lParam = data;
    item.iImage = image;
    const int row = ListView_InsertItem(hwnd_, &item);
    for (std::size_t column = 1; row >= 0 && column < texts.size(); ++column)
        SetText(row, static_cast<int>(column), texts[column]);
    return row;
}

void ListView::SetText(int row, int column, const std::wstring& text) {
    ListView_SetItemText(hwnd_, row, column, const_cast<wchar_t*>(text.c_str()));
}

std::wstring ListView::Text(int row, int column) const {
    std::vector<wchar_t> buffer(1024);
    for (;;) {
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = buffer.data();
        item.cchTextMax = static_cast<int>(buffer.size());
        const auto length = static_cast<std::size_t>(
            SendMessageW(hwnd_, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
        if (length + 1 < buffer.size())
            return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 4);
    }
}

LPARAM ListView::Data(int row) const {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    return ListView_GetItem(hwnd_, &item) ? item.lParam : 0;
}

void ListView::CheckAll(bool checked) {
    for (int row = 0; row < Count(); ++row)
        SetChecked(row, checked);
}

std::vector<int> ListView::CheckedRows() const {
    std::vector<int> rows;
    for (int row = 0; row < Count(); ++row)
        if (Checked(row))
            rows.push_back(row);
    return rows;
}

std::vector<int> ListView::SelectedRows() const {
    std::vector<int> rows;
    for (int row = ListView_GetNextItem(hwnd_, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(hwnd_, row, LVNI_SELECTED))
        rows.push_back(row);
    return rows;
}

void ListView::Select(int row) {
    ListView_SetItemState(hwnd_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (row >= 0)
        ListView_SetItemState(hwnd_, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void ListView::EndUpdate() {
    SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

bool ListView::EnableGroupView() {
    return SendMessageW(hwnd_, LVM_ENABLEGROUPVIEW, TRUE, 0) >= 0 && ListView_IsGroupViewEnabled(hwnd_);
}

// The XP-level LVGROUP is the start of Vista's, so one structure sent with either size serves both controls.
static_assert(offsetof(VistaListGroup, uAlign) == offsetof(LVGROUP, uAlign));
static_assert(sizeof(LVGROUP) <= offsetof(VistaListGroup, pszSubtitle));

bool ListView::SendGroup(UINT message, WPARAM wParam, GroupForm form, int groupId, const std::wstring& header,
                         const ListGroupLook& look) {
    // Only the size and the mask differ between the two forms.
    VistaListGroup group{};
    group.cbSize = form == GroupForm::Vista ? sizeof(VistaListGroup) : sizeof(LVGROUP);
    group.mask = LVGF_HEADER;
    group.pszHeader = const_cast<wchar_t*>(header.c_str());
    if (message == LVM_INSERTGROUP) {
        group.mask |= LVGF_GROUPID;
        group.iGroupId = groupId;
    }
    if (!look.footer.empty()) {
        group.mask |= LVGF_FOOTER;
        group.pszFooter = const_cast<wchar_t*>(look.footer.c_str());
    }
    if (form == GroupForm::Vista && look.titleImage >= 0) {
        group.mask |= kGroupMaskTitleImage;
        group.iTitleImage = look.titleImage;
    }
    return SendMessageW(hwnd_, message, wParam, reinterpret_cast<LPARAM>(&group)) >= 0;
}

bool ListView::AddGroup(int groupId, const std::wstring& header, const ListGroupLook& look) {
    const auto insert = [&](GroupForm form) {
        return SendGroup(LVM_INSERTGROUP, static_cast<WPARAM>(-1), form, groupId, header, look);
    };
    if (groupForm_ != GroupForm::Undecided)
        return insert(groupForm_);
    for (GroupForm form : {GroupForm::Vista, GroupForm::Xp}) {
        if (insert(form)) {
            groupForm_ = form;
            return true;
        }
    }
    return false;
}

bool ListView::SetGroup(int groupId, const std::wstring& header, const ListGroupLook& look) {
    return SendGroup(LVM_SETGROUPINFO, static_cast<WPARAM>(groupId),
                     groupForm_ == GroupForm::Vista ? GroupForm::Vista : GroupForm::Xp, groupId, header, look);
}

void ListView::SetRowGroup(int row, int groupId) {
    LVITEMW item{};
    item.mask = LVIF_GROUPID;
    item.iItem = row;
    item.iGroupId = groupId;
    ListView_SetItem(hwnd_, &item);
}

std::optional<LRESULT> ListView::OnNotify(NMHDR& header) {
    switch (header.code) {
    case NM_CLICK:
        if (Fire(onClick, reinterpret_cast<NMITEMACTIVATE&>(header).iItem))
            return 0;
        break;
    case NM_RCLICK:
        if (Fire(onRightClick, reinterpret_cast<NMITEMACTIVATE&>(header).iItem))
            return 0;
        break;
    case NM_DBLCLK:
        if (Fire(onDoubleClick, reinterpret_cast<NMITEMACTIVATE&>(header).iItem))
            return 0;
        break;
    case NM_CUSTOMDRAW:
        if (onCustomDraw)
            return onCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW&>(header));
        break;
    case LVN_ENDLABELEDITW: {
        const auto& edit = reinterpret_cast<NMLVDISPINFOW&>(header);
        if (edit.item.pszText == nullptr)
            return FALSE; // cancelled
        const int row = edit.item.iItem;
        const std::wstring text = edit.item.pszText;
        SetText(row, 0, text);
        Fire<int, const std::wstring&>(onEdited, row, text);
        return TRUE;
    }
    case LVN_GETINFOTIPW:
        if (onInfoTip) {
            auto& tip = reinterpret_cast<NMLVGETINFOTIPW&>(header);
            if (tip.cchTextMax > 0)
                lstrcpynW(tip.pszText, onInfoTip(tip.iItem).c_str(), tip.cchTextMax);
            return 0;
        }
        break;
    default:
        break;
    }
    return std::nullopt;
}

} // namespace tarvik::ui
