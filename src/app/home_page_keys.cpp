#include "app/home_page_keys.h"

namespace tarvik::app {
namespace {

struct KeyRange {
    std::uint32_t first, last;
};

constexpr KeyRange kKeptKeys[] = {
    {0x08, 0x08}, // Backspace
    {0x25, 0x28}, // Left, Up, Right, Down
    {0x30, 0x39}, // 0-9
    {0x44, 0x55}, // D-U
    {0x57, 0x57}, // W
    {0x59, 0x5A}, // Y, Z
};

} // namespace

bool IsKeptFromAccelerators(std::uint32_t virtualKey) {
    for (const auto& range : kKeptKeys)
        if (virtualKey >= range.first && virtualKey <= range.last)
            return true;
    return false;
}

bool PassesToAccelerators(std::uint32_t message, std::uintptr_t wParam) {
    if (message != kKeyDownMessage && message != kKeyUpMessage)
        return true;
    return wParam > UINT32_MAX || !IsKeptFromAccelerators(static_cast<std::uint32_t>(wParam));
}

} // namespace tarvik::app
