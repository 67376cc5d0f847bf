// The small icons of a list of files (processes, connection owners): an image list that owns itself, where a
// file without an icon of its own shows the default program icon.
#pragma once

#include <windows.h>

#include <commctrl.h>

namespace tarvik::ui {

class FileIconList {
public:
    FileIconList();
    ~FileIconList();
    FileIconList(const FileIconList&) = delete;
    FileIconList& operator=(const FileIconList&) = delete;

    HIMAGELIST Handle() const { return images_; }
    void Clear() { ImageList_RemoveAll(images_); }
    // Adds `icon` (destroying it) or, when it is null, the default program icon; returns the image's index.
    int Add(HICON icon);

private:
    HIMAGELIST images_;
    HICON defaultIcon_;
};

} // namespace tarvik::ui
