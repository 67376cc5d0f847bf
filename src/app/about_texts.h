// The texts of the about box: its version line, the maker's notice and the link to the maker's site.
#pragma once

#include <string>

namespace tarvik::app {

// "版本：" with a full-width colon and the version text: "版本：2.0.0.5".
std::wstring AboutVersionText();

// The maker's notice near the bottom left.
std::wstring AboutNoticeText();

// What the link shows: the maker's server without its scheme ("www.tarvik.example").
std::wstring AboutLinkText();

// What the link opens: the maker's home page.
std::wstring AboutLinkUrl();

} // namespace tarvik::app
