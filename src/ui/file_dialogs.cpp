#include "ui/file_dialogs.h"

#include <commdlg.h>
#include <shlobj.h>

#include <vector>

namespace tarvik::ui {
namespace {

FileDialogHandler& Handler() {
    static FileDialogHandler handler;
    return handler;
}

std::optional<std::wstring> AskForFile(HWND owner, const FileDialogRequest& request) {
    // The filter's "|" separators become the zeros the dialog expects, with two at the end.
    std::vector<wchar_t> filter(request.filter.begin(), request.filter.end());
    for (auto& c : filter)
        if (c == L'|')
            c = L'\0';
    filter.push_back(L'\0');
    filter.push_back(L'\0');
    std::vector<wchar_t> name(32768, L'\0');
    request.initialName.copy(name.data(), name.size() - 1);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.data();
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrTitle = request.title.empty() ? nullptr : request.title.c_str();
    dialog.lpstrDefExt = request.defaultExtension.empty() ? nullptr : request.defaultExtension.c_str();
    if (request.kind == FileDialogKind::Open) {
        dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
        if (!GetOpenFileNameW(&dialog))
            return std::nullopt;
    } else {
        dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
        if (!GetSaveFileNameW(&dialog))
            return std::nullopt;
    }
    return std::wstring(name.data());
}

std::optional<std::wstring> AskForFolder(HWND owner, const FileDialogRequest& request) {
    BROWSEINFOW browse{};
    browse.hwndOwner = owner;
    browse.lpszTitle = request.title.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    PIDLIST_ABSOLUTE root = nullptr;
    if (!request.root.empty()) {
        IShellFolder* desktop = nullptr;
        if (SUCCEEDED(SHGetDesktopFolder(&desktop))) {
            std::wstring name = request.root; // ParseDisplayName takes a writable text
            desktop->ParseDisplayName(owner, nullptr, name.data(), nullptr, &root, nullptr);
            desktop->Release();
        }
        browse.pidlRoot = root;
    }
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
    CoTaskMemFree(root);
    if (chosen == nullptr)
        return std::nullopt;
    wchar_t path[MAX_PATH] = {};
    const bool ok = SHGetPathFromIDListW(chosen, path) != FALSE;
    CoTaskMemFree(chosen);
    return ok ? std::optional<std::wstring>(path) : std::nullopt;
}

} // namespace

std::optional<std::wstring> AskForPath(HWND owner, const FileDialogRequest& request) {
    if (Handler())
        return Handler()(owner, request);
    return request.kind == FileDialogKind::Folder ? AskForFolder(owner, request) : AskForFile(owner, request);
}

void SetFileDialogHandler(FileDialogHandler handler) {
    Handler() = std::move(handler);
}

} // namespace tarvik::ui
