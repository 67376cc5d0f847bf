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
    heading_.Create(Hwnd(), 0, ui::Rect(kMargin, kMargin, 300, kLineHeight), title_);
    heading_.SetFont(ui::BoldFont());
    note_.Create(Hwnd(), 0, ui::Rect(kMargin, kMargin + kLineHeight, 400, kLineHeight * 2),
                 L"本功能正在开发中，将在后续版本中提供，敬请期待。");
}

void ComingSoonWindow::FormResize(int width, int) {
    const int textWidth = width > 2 * kMargin ? width - 2 * kMargin : width;
    heading_.Move(ui::Rect(kMargin, kMargin, textWidth, kLineHeight));
    note_.Move(ui::Rect(kMargin, kMargin + kLineHeight, textWidth, kLineHeight * 2));
}

} // namespace tarvik::app
