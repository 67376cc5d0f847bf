#include "ui/fonts.h"

#include "ui/metrics.h"

#include <map>
#include <tuple>

namespace tarvik::ui {
namespace {

constexpr int kPointsPerInch = 72;
constexpr int kControlPoints = 9;
constexpr int kHeadingPoints = 16;
constexpr int kBannerPoints = 12; // 16 pixels at 96 DPI
constexpr wchar_t kFaceName[] = L"SimSun";

// One font of each kind per DPI, made when first asked for and kept for the life of the program.
HFONT FontOf(int points, int weight, bool underline) {
    static std::map<std::tuple<int, int, int, bool>, HFONT> made;
    const int dpi = Dpi();
    HFONT& font = made[{dpi, points, weight, underline}];
    if (font == nullptr) {
        LOGFONTW spec{};
        spec.lfHeight = -MulDiv(points, dpi, kPointsPerInch);
        spec.lfWeight = weight;
        spec.lfUnderline = underline ? TRUE : FALSE;
        spec.lfCharSet = GB2312_CHARSET;
        spec.lfQuality = DEFAULT_QUALITY;
        lstrcpynW(spec.lfFaceName, kFaceName, LF_FACESIZE);
        font = CreateFontIndirectW(&spec);
    }
    return font;
}

} // namespace

HFONT DefaultFont() {
    return FontOf(kControlPoints, FW_NORMAL, false);
}
HFONT BoldFont() {
    return FontOf(kControlPoints, FW_BOLD, false);
}
HFONT UnderlinedFont() {
    return FontOf(kControlPoints, FW_NORMAL, true);
}
HFONT BannerFont() {
    return FontOf(kBannerPoints, FW_BOLD, false);
}
HFONT HeadingFont() {
    return FontOf(kHeadingPoints, FW_BOLD, false);
}

} // namespace tarvik::ui
