#include "app/coming_soon_window.h"

#include "app/tool_tree.h"
#include "ui/fonts.h"

namespace tarvik::app {
namespace {
constexpr int kMargin = 24;
constexpr int kLineHeight = 24;
} // namespace

ComingSoonWindow::ComingSoonWindow(std::wstring className, std::wstring title)
    : ToolWindow(std::move(className)), title_(std::move(title)) {}

void ComingSoonWindow::BuildControls() {
    const HINSTANCE module = GetModuleHandleW(nullptr);
    heading_ = CreateWindowExW(0, L"STATIC", title_.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, kMargin, kMargin, 300,
                               kLineHeight, Hwnd(), nullptr, module, nullptr);
    SendMessageW(heading_, WM_SETFONT, reinterpret_cast<WPARAM>(ui::BoldFont()), TRUE);
    note_ = CreateWindowExW(0, L"STATIC", L"本功能正在开发中，将在后续版本中提供，敬请期待。",
                            WS_CHILD | WS_VISIBLE | SS_LEFT, kMargin, kMargin + kLineHeight, 400, kLineHeight * 2,
                            Hwnd(), nullptr, module, nullptr);
    SendMessageW(note_, WM_SETFONT, reinterpret_cast<WPARAM>(ui::DefaultFont()), TRUE);
}

void ComingSoonWindow::FormResize(int width, int) {
    const int textWidth = width > 2 * kMargin ? width - 2 * kMargin : width;
    MoveWindow(heading_, kMargin, kMargin, textWidth, kLineHeight, TRUE);
    MoveWindow(note_, kMargin, kMargin + kLineHeight, textWidth, kLineHeight * 2, TRUE);
}

} // namespace tarvik::app
