#include "ui/file_icon_list.h"

namespace tarvik::ui {
namespace {
constexpr int kGrowBy = 16;
} // namespace

FileIconList::FileIconList(int iconSize)
    : images_(ImageList_Create(iconSize, iconSize, ILC_COLOR32 | ILC_MASK, kGrowBy, kGrowBy)),
      defaultIcon_(LoadIconW(nullptr, IDI_APPLICATION)) {}

FileIconList::~FileIconList() {
    ImageList_Destroy(images_);
}

int FileIconList::Add(HICON icon) {
    const int index = ImageList_AddIcon(images_, icon != nullptr ? icon : defaultIcon_);
    if (icon != nullptr)
        DestroyIcon(icon);
    return index;
}

} // namespace tarvik::ui
