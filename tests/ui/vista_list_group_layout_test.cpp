// Compiled against the Windows Vista-level headers, unlike the rest of Tarvik: the list control reads Tarvik's
// own copy of Vista's LVGROUP by the layout those headers give, so every field must sit where they put it.
#undef _WIN32_WINNT
#undef WINVER
#undef NTDDI_VERSION
#undef _WIN32_IE
#define _WIN32_WINNT 0x0600
#define WINVER 0x0600
#define NTDDI_VERSION 0x06000000
#define _WIN32_IE 0x0700

#include <windows.h>

#include <commctrl.h>

#include "ui/vista_list_group.h"

#include <cstddef>

namespace {

using tarvik::ui::VistaListGroup;

static_assert(sizeof(VistaListGroup) == sizeof(LVGROUP));
#define TARVIK_SAME_OFFSET(field) static_assert(offsetof(VistaListGroup, field) == offsetof(LVGROUP, field))
TARVIK_SAME_OFFSET(mask);
TARVIK_SAME_OFFSET(pszHeader);
TARVIK_SAME_OFFSET(pszFooter);
TARVIK_SAME_OFFSET(iGroupId);
TARVIK_SAME_OFFSET(uAlign);
TARVIK_SAME_OFFSET(pszSubtitle);
TARVIK_SAME_OFFSET(pszDescriptionBottom);
TARVIK_SAME_OFFSET(iTitleImage);
TARVIK_SAME_OFFSET(cItems);
TARVIK_SAME_OFFSET(cchSubsetTitle);
#undef TARVIK_SAME_OFFSET
static_assert(tarvik::ui::kGroupMaskTitleImage == LVGF_TITLEIMAGE);
static_assert(tarvik::ui::kGroupHeaderImageList == LVSIL_GROUPHEADER);

} // namespace
