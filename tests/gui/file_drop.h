// Files dropped on a window as the shell drops them: a WM_DROPFILES message with a wide-character name list.
#pragma once

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tarvik::test {

// The drop's memory in the shell's format; the receiver frees it (DragFinish).
inline HDROP MakeDrop(const std::vector<std::wstring>& files) {
    std::wstring names;
    for (const auto& file : files)
        names += file + L'\0';
    names += L'\0';
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::copy(names.begin(), names.end(), reinterpret_cast<wchar_t*>(drop + 1));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

inline void Drop(HWND target, const std::vector<std::wstring>& files) {
    SendMessageW(target, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(files)), 0);
}

} // namespace tarvik::test
