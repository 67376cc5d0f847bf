#include "ui/fonts.h"

namespace tarvik::ui {
namespace {

constexpr int kFontHeight = -12; // 9 points at 96 dpi
constexpr wchar_t kFaceName[] = L"SimSun";

HFONT MakeFont(int weight, bool underline) {
    LOGFONTW font{};
    font.lfHeight = kFontHeight;
    font.lfWeight = weight;
    font.lfUnderline = underline ? TRUE : FALSE;
    font.lfCharSet = GB2312_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    lstrcpynW(font.lfFaceName, kFaceName, LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

} // namespace

HFONT DefaultFont() {
    static HFONT font = MakeFont(FW_NORMAL, false);
    return font;
}

HFONT BoldFont() {
    static HFONT font = MakeFont(FW_BOLD, false);
    return font;
}

HFONT UnderlinedFont() {
    static HFONT font = MakeFont(FW_NORMAL, true);
    return font;
}

} // namespace tarvik::ui
