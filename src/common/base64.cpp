#include "common/base64.h"

#include "common/ansi.h"

#include <array>

namespace tarvik {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';
constexpr std::uint8_t kNotInAlphabet = 0xFF;

constexpr std::array<std::uint8_t, 256> MakeInverse() {
    std::array<std::uint8_t, 256> inverse{};
    for (auto& v : inverse)
        v = kNotInAlphabet;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        inverse[static_cast<std::uint8_t>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    return inverse;
}

constexpr auto kInverse = MakeInverse();

std::uint32_t SixBits(char c) {
    const std::uint8_t v = kInverse[static_cast<std::uint8_t>(c)];
    return v == kNotInAlphabet ? 0 : v;
}

} // namespace

std::size_t EncodedLength(std::size_t byteCount) { return (byteCount + 2) / 3 * 4; }

std::string EncodeBase64(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(EncodedLength(bytes.size()));
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(group >> 18) & 0x3F];
        out += kAlphabet[(group >> 12) & 0x3F];
        out += kAlphabet[(group >> 6) & 0x3F];
        out += kAlphabet[group & 0x3F];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        const std::uint32_t group = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0);
        out += kAlphabet[(group >> 18) & 0x3F];
        out += kAlphabet[(group >> 12) & 0x3F];
        out += rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : kPad;
        out += kPad;
    }
    return out;
}

std::size_t DecodedLength(std::string_view chars) {
    const std::size_t length = chars.size();
    std::size_t padding = 0;
    while (padding < length && chars[length - 1 - padding] == kPad)
        ++padding;
    const std::size_t gross = length / 4 + length / 2;
    return gross > padding ? gross - padding : 0;
}

std::vector<std::uint8_t> DecodeBase64(std::string_view chars) {
    const std::size_t wanted = DecodedLength(chars);
    std::vector<std::uint8_t> out;
    out.reserve(wanted);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : chars) {
        if (out.size() == wanted)
            break;
        buffer = (buffer << 6) | SixBits(c);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

std::wstring EncodeText(std::wstring_view text) {
    if (text.empty())
        return {};
    const std::string ansi = WideToAnsi(text);
    const auto* data = reinterpret_cast<const std::uint8_t*>(ansi.data());
    const std::string encoded = EncodeBase64({data, ansi.size()});
    return std::wstring(encoded.begin(), encoded.end());
}

std::wstring DecodeText(std::wstring_view text) {
    if (text.empty())
        return {};
    const std::vector<std::uint8_t> bytes = DecodeBase64(WideToAnsi(text));
    return AnsiToWide({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

} // namespace tarvik
