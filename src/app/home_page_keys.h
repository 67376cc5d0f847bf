// Which messages the home page's message hook hands to the browser's accelerator translation. Typing keys
// (digits, most letters, Backspace, the arrows) stay out of it, so they reach the page's fields as
// characters; Ctrl+A, Ctrl+C, Ctrl+V and Ctrl+X (A, B, C, V, X are not excluded) work as in a browser.
#pragma once

#include <cstdint>

namespace tarvik::app {

// The window messages and virtual-key codes the rule looks at (the system's values).
inline constexpr std::uint32_t kKeyDownMessage = 0x0100; // WM_KEYDOWN
inline constexpr std::uint32_t kKeyUpMessage = 0x0101;   // WM_KEYUP

// Backspace, the arrows, 0-9, D-U, W, Y and Z.
bool IsKeptFromAccelerators(std::uint32_t virtualKey);

// False for a key-down or key-up message of a key kept from the accelerators; true for every other
// message (other keys, character messages, system keys, mouse messages).
bool PassesToAccelerators(std::uint32_t message, std::uintptr_t wParam);

} // namespace tarvik::app
