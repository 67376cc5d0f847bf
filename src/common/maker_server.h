// The maker's web server: one address for the update list, home page, forum and help pages.
// The environment variable TARVIK_SERVER overrides it (tests point it at 127.0.0.1).
#pragma once

#include <string>
#include <string_view>

namespace tarvik {

inline constexpr std::wstring_view kDefaultMakerServer = L"http://www.tarvik.example";

// The server's address without a trailing slash.
std::wstring MakerServer();

// The server's address followed by `path` ("/bbs", "/info/softs.htm").
std::wstring MakerUrl(std::wstring_view path);

} // namespace tarvik
