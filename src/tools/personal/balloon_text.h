// Line breaks for the tray balloon of the scheduled tasks: the balloon does not wrap long words itself.
#pragma once

#include <string>
#include <string_view>

namespace tarvik::personal {

// Walks the ANSI bytes with a 1-based position: a byte up to 126 moves it by one, a higher (lead) byte is
// copied with the byte after it (if any) and moves it by two; a line feed follows every step that leaves
// the position on a multiple of 20. Plain ASCII breaks after 19 and then every 20 characters; double-byte
// characters, whose positions stay odd, never get a break.
std::string WrapBalloonBytes(std::string_view ansi);

// The same rule over the text's ANSI form.
std::wstring WrapBalloonText(std::wstring_view text);

} // namespace tarvik::personal
