#include "app/app_texts.h"

namespace tarvik::app {
namespace {
constexpr std::uint64_t kMillisecondsPerSecond = 1000;
constexpr std::uint64_t kSecondsPerMinute = 60;
} // namespace

std::wstring VersionText(int build) {
    std::wstring text = std::to_wstring(build);
    // Insertions one after another into the growing text, at 1-based positions 2, 4 and 6.
    for (std::size_t position : {2u, 4u, 6u})
        if (position - 1 <= text.size())
            text.insert(position - 1, L".");
    return text;
}

std::wstring MainCaption() { return L"Tarvik  " + VersionText() + L"  公测版"; }

std::wstring UpToDateStatusText() { return L"版本号:" + VersionText() + L", 已经是最新版本."; }

std::wstring BootTimeText(std::uint64_t millisecondsSinceBoot) {
    const std::uint64_t seconds = millisecondsSinceBoot / kMillisecondsPerSecond;
    if (seconds <= kSecondsPerMinute)
        return L"本次开机用了 " + std::to_wstring(seconds) + L" 秒";
    return L"本次开机用了 " + std::to_wstring(seconds / kSecondsPerMinute) + L" 分 " +
           std::to_wstring(seconds % kSecondsPerMinute) + L" 秒";
}

std::wstring AutoStartCommand(const std::wstring& executablePath) { return L"\"" + executablePath + L"\" -start"; }

WindowBox ClampToScreen(WindowBox box, int screenWidth, int screenHeight) {
    if (box.top < 0)
        box.top = -1;
    if (box.left < 0)
        box.left = -1;
    if (box.top > screenHeight - box.height)
        box.top = screenHeight - box.height + 1;
    if (box.left > screenWidth - box.width)
        box.left = screenWidth - box.width + 1;
    return box;
}

} // namespace tarvik::app
