// Thin wrapper over the tree-view common control.
#pragma once

#include "ui/control.h"

#include <commctrl.h>

#include <functional>
#include <string>

namespace tarvik::ui {

class TreeView : public Control {
public:
    void Create(Window& parent, RECT bounds, DWORD style);
    HTREEITEM Add(HTREEITEM parent, const std::wstring& text, int image, int selectedImage, LPARAM data = 0);
    void SetImageList(HIMAGELIST images) { TreeView_SetImageList(hwnd_, images, TVSIL_NORMAL); }
    void SetIndent(int indent) { TreeView_SetIndent(hwnd_, indent); }
    void ExpandAll();
    void Select(HTREEITEM item) { TreeView_SelectItem(hwnd_, item); }
    HTREEITEM Selected() const { return TreeView_GetSelection(hwnd_); }
    HTREEITEM Root() const { return TreeView_GetRoot(hwnd_); }
    // The item after `item` in flat (depth-first) order, or null.
    HTREEITEM NextFlat(HTREEITEM item) const;
    HTREEITEM ItemAtFlatIndex(int index) const;
    HTREEITEM HitTest(POINT client) const;
    std::wstring ItemText(HTREEITEM item) const;
    int ItemLevel(HTREEITEM item) const;
    LPARAM ItemData(HTREEITEM item) const;
    int ItemImage(HTREEITEM item, bool selected) const;
    RECT ItemRect(HTREEITEM item) const;
    bool IsExpanded(HTREEITEM item) const;
    void SetItemEnabled(HTREEITEM item, bool enabled);

    // Mouse clicks on the tree (the selection has not followed a click yet when these run).
    std::function<void()> onClick;
    std::function<void()> onRightClick;
    // Custom drawing: the result of NM_CUSTOMDRAW (CDRF_...).
    std::function<LRESULT(NMTVCUSTOMDRAW& draw)> onCustomDraw;

protected:
    std::optional<LRESULT> OnNotify(NMHDR& header) override;
};

} // namespace tarvik::ui
