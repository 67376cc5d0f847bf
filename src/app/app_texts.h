// The shell's derived texts and small rules: version, caption, boot time, auto-start command, clamping.
#pragma once

#include <cstdint>
#include <string>

namespace tarvik::app {

// The program's only version datum.
inline constexpr int kBuildNumber = 2005;

// The build number's digits with a point before the 2nd, 3rd and 4th digit: 2005 gives "2.0.0.5".
std::wstring VersionText(int build = kBuildNumber);

// "Tarvik  2.0.0.5  公测版"
std::wstring MainCaption();

// "版本号:2.0.0.5, 已经是最新版本."
std::wstring UpToDateStatusText();

// The balloon after a start at logon: whole seconds since boot, in minutes and seconds above 60 s.
std::wstring BootTimeText(std::uint64_t millisecondsSinceBoot);

// Data of the Run value: the executable path in double quotes, then " -start". Quoted so that a path with
// blanks cannot make Windows start a planted program at its first blank.
std::wstring AutoStartCommand(const std::wstring& executablePath);

struct WindowBox {
    int left, top, width, height;
};
// Puts a window restored from the tray back on the screen.
WindowBox ClampToScreen(WindowBox box, int screenWidth, int screenHeight);

} // namespace tarvik::app
