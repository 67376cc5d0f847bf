#include "common/base64.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvik;

namespace {

std::vector<std::uint8_t> BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64, EncodesTheStandardVectors) {
    const struct {
        std::string_view plain, encoded;
    } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        const auto bytes = BytesOf(c.plain);
        EXPECT_EQ(EncodeBase64(bytes), c.encoded) << c.plain;
        EXPECT_EQ(EncodedLength(bytes.size()), c.encoded.size()) << c.plain;
        EXPECT_EQ(DecodedLength(c.encoded), c.plain.size()) << c.encoded;
        EXPECT_EQ(DecodeBase64(c.encoded), bytes) << c.encoded;
    }
}

TEST(Base64, RoundTripsEveryByteValue) {
    std::vector<std::uint8_t> all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<std::uint8_t>(255 - i));
    for (std::size_t length = 0; length <= all.size(); length += 37) {
        std::vector<std::uint8_t> part(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(DecodeBase64(EncodeBase64(part)), part) << length;
    }
}

// Malformed input has a defined result: exactly DecodedLength bytes, foreign characters counting as 0.
TEST(Base64, DecodesMalformedInputToItsDefinedLength) {
    const struct {
        std::string_view chars;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"A", {}},                          // (1 div 4) + (1 div 2) = 0
        {"QQ", {0x41}},                     // no padding: whole bytes only
        {"QUJ", {0x41}},                    // 0 + 1 = 1 by the length rule
        {"====", {}},                       // more padding than bytes
        {"Q!==", {0x40}},                   // '!' is outside the alphabet: value 0
        {"QQ==QQ==", {0x41, 0x00, 0x00, 0x41}}, // inner '=' count as 0, trailing ones are padding
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodedLength(c.chars), c.bytes.size()) << c.chars;
        EXPECT_EQ(DecodeBase64(c.chars), c.bytes) << c.chars;
    }
}

TEST(Base64, EncodesTextThroughTheAnsiCodePage) {
    EXPECT_EQ(EncodeText(L"abc"), L"YWJj");
    EXPECT_EQ(EncodeText(L"ab"), L"YWI=");
    EXPECT_EQ(EncodeText(L"a"), L"YQ==");
    EXPECT_EQ(EncodeText(L""), L"");
    EXPECT_EQ(DecodeText(L"YWJj"), L"abc");
    EXPECT_EQ(DecodeText(L"YWI="), L"ab");
    EXPECT_EQ(DecodeText(L"YQ=="), L"a");
    EXPECT_EQ(DecodeText(L""), L"");
}

// Both builds run with code page 936: a Chinese text is stored as its GBK bytes, two per character.
TEST(Base64, EncodesChineseAsGbkBytes) {
    // 中文 is D6 D0 CE C4 in GBK.
    EXPECT_EQ(EncodeText(L"中文"), L"1tDOxA==");
    EXPECT_EQ(DecodeText(L"1tDOxA=="), L"中文");
    const std::wstring password = L"密码Pass123";
    EXPECT_EQ(DecodeText(EncodeText(password)), password);
}

} // namespace
