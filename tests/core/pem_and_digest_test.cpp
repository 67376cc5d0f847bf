#include "common/error.h"
#include "common/pem.h"
#include "common/sha256_digest.h"

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

TEST(Pem, BodyBetweenItsLinesDecodes) {
    // "Tarvik!" in Base64 over two lines, with CR LF and text around the block.
    const Bytes der = PemToDer("junk\r\n-----BEGIN PUBLIC KEY-----\r\nVGFy\r\ndmlrIQ==\r\n-----END PUBLIC KEY-----\r\n",
                               "PUBLIC KEY");
    EXPECT_EQ(std::string(der.begin(), der.end()), "Tarvik!");
}

TEST(Pem, DamagedTextIsAnError) {
    for (const char* pem : {
             "VGFydmlrIQ==",                                                           // no lines
             "-----BEGIN PUBLIC KEY-----\nVGFydmlrIQ==\n",                             // no end line
             "-----BEGIN PRIVATE KEY-----\nVGFydmlrIQ==\n-----END PRIVATE KEY-----\n", // another label
             "-----BEGIN PUBLIC KEY-----\nVGFy*mlrIQ==\n-----END PUBLIC KEY-----\n",   // not Base64
             "-----BEGIN PUBLIC KEY-----\nVG=ydmlrIQ==\n-----END PUBLIC KEY-----\n",   // "=" inside
             "-----BEGIN PUBLIC KEY-----\nVGFydmlrI\n-----END PUBLIC KEY-----\n",      // length
             "-----BEGIN PUBLIC KEY-----\n\n-----END PUBLIC KEY-----\n",               // empty
         })
        EXPECT_THROW(PemToDer(pem, "PUBLIC KEY"), TarvikError) << pem;
}

TEST(Sha256Digest, HexRoundTripAndRejects) {
    const std::wstring hex = L"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
    const auto digest = ParseSha256Hex(hex);
    ASSERT_TRUE(digest);
    EXPECT_EQ((*digest)[0], 0xBA);
    EXPECT_EQ((*digest)[31], 0xAD);
    EXPECT_EQ(Sha256Hex(*digest), L"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_FALSE(ParseSha256Hex(hex.substr(2)));
    EXPECT_FALSE(ParseSha256Hex(hex + L"00"));
    EXPECT_FALSE(ParseSha256Hex(L" " + hex.substr(1)));
    EXPECT_FALSE(ParseSha256Hex(L"x" + hex.substr(1)));
}

} // namespace
