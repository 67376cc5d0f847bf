// The fonts of Tarvik's windows: the regular control font and its bold twin.
#pragma once

#include <windows.h>

namespace tarvik::ui {

// 9-point SimSun with the GB2312 character set: the standard look of Chinese Windows of Tarvik's time.
HFONT DefaultFont();
HFONT BoldFont();
HFONT UnderlinedFont();

} // namespace tarvik::ui
