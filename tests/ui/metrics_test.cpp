// The layout metrics and fonts at the design's 96 DPI and scaled for larger text.
#include "ui/fonts.h"
#include "ui/metrics.h"

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

// Lays out for `dpi` for the life of a test.
struct AtDpi {
    explicit AtDpi(int dpi) { ui::SetDpiForTests(dpi); }
    ~AtDpi() { ui::SetDpiForTests(0); }
};

int FontHeight(HFONT font) {
    LOGFONTW spec{};
    GetObjectW(font, sizeof(spec), &spec);
    return spec.lfHeight;
}

TEST(Metrics, TheDesignSizesAtNinetySixDpiAndScaledAbove) {
    const struct {
        int dpi;
        int button, height, margin, font, heading;
    } cases[] = {
        {96, 75, 25, 8, -12, -21},
        {120, 94, 31, 10, -15, -27},
        {144, 113, 38, 12, -18, -32},
    };
    for (const auto& c : cases) {
        AtDpi at(c.dpi);
        const ui::Metrics m = ui::Layout();
        EXPECT_EQ(m.buttonWidth, c.button) << c.dpi;
        EXPECT_EQ(m.buttonHeight, c.height) << c.dpi;
        EXPECT_EQ(m.margin, c.margin) << c.dpi;
        EXPECT_EQ(FontHeight(ui::DefaultFont()), c.font) << c.dpi;
        EXPECT_EQ(FontHeight(ui::HeadingFont()), c.heading) << c.dpi;
        const RECT r = ui::ScaledRect(10, 20, 100, 50);
        EXPECT_EQ(r.left, ui::Scale(10)) << c.dpi;
        EXPECT_EQ(r.bottom - r.top, ui::Scale(50)) << c.dpi;
    }
    EXPECT_EQ(ui::DesignMetrics().buttonWidth, 75);
}

TEST(Metrics, EachDpiHasItsOwnFonts) {
    HFONT normal = nullptr, large = nullptr;
    {
        AtDpi at(96);
        normal = ui::DefaultFont();
        EXPECT_EQ(ui::DefaultFont(), normal); // made once
    }
    {
        AtDpi at(144);
        large = ui::DefaultFont();
    }
    EXPECT_NE(normal, large);
}

} // namespace
