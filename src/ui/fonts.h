// The fonts of Tarvik's windows, at the screen's DPI: the regular control font (which every control wrapper
// sets when it creates its control), its bold and underlined twins, and the large heading font.
#pragma once

#include <windows.h>

namespace tarvik::ui {

// 9-point SimSun with the GB2312 character set: the standard look of Chinese Windows of Tarvik's time.
HFONT DefaultFont();
HFONT BoldFont();
HFONT UnderlinedFont();
// Bold, 16 pixels high at 96 DPI, for a line of guidance across a tool.
HFONT BannerFont();
// 16-point bold, for a tool's heading.
HFONT HeadingFont();

} // namespace tarvik::ui
