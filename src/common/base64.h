// Standard Base64 (RFC 4648, "=" padding, no line breaks) and the text encoding of the XML files built on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

std::size_t EncodedLength(std::size_t byteCount);
std::string EncodeBase64(std::span<const std::uint8_t> bytes);

// Bytes that `chars` decodes to: (L div 4) + (L div 2) less the trailing "=" characters, never below 0.
std::size_t DecodedLength(std::string_view chars);

// Decodes exactly DecodedLength(chars) bytes from the 6-bit stream of `chars`. Input is not validated:
// a character outside the alphabet (an "=" inside the text too) counts as the value 0, and a length that
// is not a multiple of four decodes as far as its whole bytes go. Never reads or writes out of bounds.
std::vector<std::uint8_t> DecodeBase64(std::string_view chars);

// Base64 of the text's bytes in the ANSI code page, and the reverse. Empty gives empty.
std::wstring EncodeText(std::wstring_view text);
std::wstring DecodeText(std::wstring_view text);

} // namespace tarvik
