// A SHA-256 digest and its text form (64 hexadecimal digits), as update lists carry it. Computing one is
// the platform's business: CryptoAPI in the program (common/win/signature_check.h), OpenSSL in tarvik-data.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

inline constexpr std::size_t kSha256Bytes = 32;
using Sha256Digest = std::array<std::uint8_t, kSha256Bytes>;

// Exactly 64 hexadecimal digits of either case, nothing else; otherwise nothing.
std::optional<Sha256Digest> ParseSha256Hex(std::wstring_view text);

// Lower-case hexadecimal, 64 digits.
std::wstring Sha256Hex(const Sha256Digest& digest);

} // namespace tarvik
