// Message boxes and questions of the tool windows. Tests replace the box with a recorder, so a run never
// waits for a click that no one makes.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace tarvik::ui {

// Shows a message box (MessageBoxW's flags) and returns the button chosen (IDOK, IDYES, ...).
int ShowMessage(HWND owner, const std::wstring& text, const std::wstring& caption = L"Tarvik",
                UINT flags = MB_OK | MB_ICONINFORMATION);

using MessageBoxHandler = std::function<int(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags)>;

// Replaces the message box for the rest of the process (tests); an empty handler restores it.
void SetMessageBoxHandler(MessageBoxHandler handler);

} // namespace tarvik::ui
