// A small modal box that asks for one line of text (a title, a prompt, an edit, "确定" and "取消"). Tests
// answer it through a handler instead of a user.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace tarvik::ui {

struct InputRequest {
    std::wstring title;
    std::wstring prompt;
    // Shows what is typed as dots (passwords).
    bool masked = false;
};

// The text entered, or nothing when the user cancelled.
std::optional<std::wstring> InputBox(HWND owner, const InputRequest& request);

using InputBoxHandler = std::function<std::optional<std::wstring>(HWND owner, const InputRequest& request)>;

// Replaces the box for the rest of the process (tests); an empty handler restores it.
void SetInputBoxHandler(InputBoxHandler handler);

} // namespace tarvik::ui
