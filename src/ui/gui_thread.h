// Hands work from a worker thread to the GUI thread that owns a window. Workers never touch controls.
#pragma once

#include <windows.h>

#include <functional>

namespace tarvik::ui {

// Runs `work` on the window's thread later; dropped (not run) if the window no longer exists.
void PostToGui(HWND window, std::function<void()> work);

// Runs `work` on the window's thread and waits for it; returns false (without running it) if the window
// no longer exists.
bool SendToGui(HWND window, const std::function<void()>& work);

// Called by every window procedure of ours: carries out a closure message. True if `message` was one.
bool HandleGuiCall(UINT message, WPARAM wParam, LPARAM lParam);

} // namespace tarvik::ui
