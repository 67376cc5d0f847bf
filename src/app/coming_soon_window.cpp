#include "app/coming_soon_window.h"

#include "app/tool_tree.h"
#include "ui/fonts.h"
#include "ui/metrics.h"

namespace tarvik::app {
namespace {
// At 96 DPI.
constexpr int kMargin = 24;
constexpr int kLineHeight = 24;
} // namespace

ComingSoonWindow::ComingSoonWindow(std::wstring className, std::wstring title)
    : ToolWindow(std::move(className)), title_(std::move(title)) {}

void ComingSoonWindow::BuildControls() {
    heading_.Create(*this, ui::ScaledRect(kMargin, kMargin, 300, kLineHeight), title_);
    heading_.SetFont(ui::BoldFont());
    note_.Create(*this, ui::ScaledRect(kMargin, kMargin + kLineHeight, 400, kLineHeight * 2),
                 L"本功能正在开发中，将在后续版本中提供，敬请期待。");
}

void ComingSoonWindow::FormResize(int width, int) {
    const int margin = ui::Scale(kMargin), line = ui::Scale(kLineHeight);
    const int textWidth = width > 2 * margin ? width - 2 * margin : width;
    heading_.Move(ui::Rect(margin, margin, textWidth, line));
    note_.Move(ui::Rect(margin, margin + line, textWidth, line * 2));
}

} // namespace tarvik::app
