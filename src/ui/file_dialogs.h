// The open, save and folder dialogs. Tests answer them through a handler instead of the real dialog.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace tarvik::ui {

enum class FileDialogKind { Open, Save, Folder };

struct FileDialogRequest {
    FileDialogKind kind;
    std::wstring title;
    // "说明|*.ext|..." pairs as in the common dialogs; empty for folders.
    std::wstring filter;
    std::wstring defaultExtension;
    std::wstring initialName;
    // Folders only: the name the shell's desktop folder parses into the dialog's root item ("\" is the root
    // of the current drive); empty for the desktop.
    std::wstring root;
};

// The chosen path, or nothing when the user cancelled.
std::optional<std::wstring> AskForPath(HWND owner, const FileDialogRequest& request);

using FileDialogHandler = std::function<std::optional<std::wstring>(HWND owner, const FileDialogRequest& request)>;
void SetFileDialogHandler(FileDialogHandler handler);

} // namespace tarvik::ui
