// LVGROUP as the list control of Windows Vista and later takes it. The Windows XP-level headers declare only
// XP's fields (up to uAlign); Vista appended a subtitle, a task link, descriptions and the title image. Vista's
// control accepts both sizes, XP's refuses this larger one, so it is sent only where the control took it.
#pragma once

#include <windows.h>

#include <commctrl.h>

namespace tarvik::ui {

struct VistaListGroup {
    // Windows XP's fields.
    UINT cbSize;
    UINT mask;
    LPWSTR pszHeader;
    int cchHeader;
    LPWSTR pszFooter;
    int cchFooter;
    int iGroupId;
    UINT stateMask;
    UINT state;
    UINT uAlign;
    // Windows Vista's.
    LPWSTR pszSubtitle;
    UINT cchSubtitle;
    LPWSTR pszTask;
    UINT cchTask;
    LPWSTR pszDescriptionTop;
    UINT cchDescriptionTop;
    LPWSTR pszDescriptionBottom;
    UINT cchDescriptionBottom;
    int iTitleImage;
    int iExtendedImage;
    int iFirstItem;
    UINT cItems;
    LPWSTR pszSubsetTitle;
    UINT cchSubsetTitle;
};

// Vista's LVGF_TITLEIMAGE: the group's iTitleImage is set.
constexpr UINT kGroupMaskTitleImage = 0x1000;
// Vista's LVSIL_GROUPHEADER: the image list the title images index.
constexpr int kGroupHeaderImageList = 3;

} // namespace tarvik::ui
