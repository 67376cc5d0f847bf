// The stored form of the game password in games.xml's "key": protected for the current user with DPAPI
// and marked by a prefix. A key written without the prefix is the older form, Base64 of the ANSI text
// (EncodeText), still read so that an existing file keeps its password until it is saved again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvik::personal {

inline constexpr wchar_t kProtectedKeyPrefix[] = L"DPAPI:";

// The prefix and the Base64 of the protected UTF-16 bytes; empty for an empty password; nullopt when the
// system refuses to protect it.
std::optional<std::wstring> ProtectGameKey(std::wstring_view key);

// The password of either form; nullopt when a protected key cannot be opened (another user's or damaged).
std::optional<std::wstring> UnprotectGameKey(std::wstring_view stored);

bool IsProtectedGameKey(std::wstring_view stored);

} // namespace tarvik::personal
