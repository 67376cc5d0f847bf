#include "ui/tree_view.h"

#include <vector>

namespace tarvik::ui {

void TreeView::Create(Window& parent, RECT bounds, DWORD style) {
    CreateControl(parent, WC_TREEVIEWW, style | WS_VISIBLE | WS_TABSTOP, 0, bounds);
}

HTREEITEM TreeView::Add(HTREEITEM parent, const std::wstring& text, int image, int selectedImage, LPARAM data) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<wchar_t*>(text.c_str());
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.lParam = data;
    return TreeView_InsertItem(hwnd_, &insert);
}

void TreeView::ExpandAll() {
    for (HTREEITEM item = Root(); item != nullptr; item = NextFlat(item))
        TreeView_Expand(hwnd_, item, TVE_EXPAND);
}

HTREEITEM TreeView::NextFlat(HTREEITEM item) const {
    if (HTREEITEM child = TreeView_GetChild(hwnd_, item))
        return child;
    for (HTREEITEM at = item; at != nullptr; at = TreeView_GetParent(hwnd_, at)) {
        if (HTREEITEM sibling = TreeView_GetNextSibling(hwnd_, at))
            return sibling;
    }
    return nullptr;
}

HTREEITEM TreeView::ItemAtFlatIndex(int index) const {
    HTREEITEM item = Root();
    for (int i = 0; i < index && item != nullptr; ++i)
        item = NextFlat(item);
    return item;
}

HTREEITEM TreeView::HitTest(POINT client) const {
    TVHITTESTINFO info{};
    info.pt = client;
    HTREEITEM item = TreeView_HitTest(hwnd_, &info);
    return (info.flags & TVHT_ONITEM) != 0 || (info.flags & TVHT_ONITEMRIGHT) != 0 ||
                   (info.flags & TVHT_ONITEMINDENT) != 0
               ? item
               : nullptr;
}

std::wstring TreeView::ItemText(HTREEITEM item) const {
    std::vector<wchar_t> buffer(260);
    TVITEMW tv{};
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = buffer.data();
    tv.cchTextMax = static_cast<int>(buffer.size());
    if (item == nullptr || !TreeView_GetItem(hwnd_, &tv))
        return {};
    return buffer.data();
}

int TreeView::ItemLevel(HTREEITEM item) const {
    int level = -1;
    for (HTREEITEM at = item; at != nullptr; at = TreeView_GetParent(hwnd_, at))
        ++level;
    return level;
}

LPARAM TreeView::ItemData(HTREEITEM item) const {
    TVITEMW tv{};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    return TreeView_GetItem(hwnd_, &tv) ? tv.lParam : 0;
}

int TreeView::ItemImage(HTREEITEM item, bool selected) const {
    TVITEMW tv{};
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    tv.hItem = item;
    if (!TreeView_GetItem(hwnd_, &tv))
        return -1;
    return selected ? tv.iSelectedImage : tv.iImage;
}

RECT TreeView::ItemRect(HTREEITEM item) const {
    RECT r{};
    TreeView_GetItemRect(hwnd_, item, &r, TRUE);
    return r;
}

bool TreeView::IsExpanded(HTREEITEM item) const {
    return (TreeView_GetItemState(hwnd_, item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

void TreeView::SetItemEnabled(HTREEITEM item, bool enabled) {
    // Shown as disabled where the control knows the state (Vista and later); elsewhere nothing changes.
    TVITEMEXW tv{};
    tv.mask = TVIF_STATEEX | TVIF_HANDLE;
    tv.hItem = item;
    // TVIS_EX_DISABLED, which the XP-level headers leave out; older controls ignore the extended state.
    constexpr UINT kDisabledState = 0x2;
    tv.uStateEx = enabled ? 0 : kDisabledState;
    SendMessageW(hwnd_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
}

std::optional<LRESULT> TreeView::OnNotify(NMHDR& header) {
    switch (header.code) {
    case NM_CLICK:
        if (Fire(onClick))
            return 0;
        break;
    case NM_RCLICK:
        if (Fire(onRightClick))
            return 0;
        break;
    case NM_CUSTOMDRAW:
        if (onCustomDraw)
            return onCustomDraw(reinterpret_cast<NMTVCUSTOMDRAW&>(header));
        break;
    default:
        break;
    }
    return std::nullopt;
}

} // namespace tarvik::ui
