// Intercepts messages of a control (mouse, cursor) with a closure; unhandled ones go to the control.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>

namespace tarvik::ui {

using MessageFilter = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

// The filter lives as long as the control; returning a value stops the message there.
void Subclass(HWND control, MessageFilter filter);

} // namespace tarvik::ui
