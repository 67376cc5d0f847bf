#include "common/pem.h"
#include "common/win/signature_check.h"
#include "file_bytes.h"

#include <gtest/gtest.h>

using namespace tarvik;
using tarvik::test::AsBytes;
using tarvik::test::ReadAll;

namespace {

const std::filesystem::path kFixtures = TARVIK_SIGNATURE_FIXTURES;

Bytes PublicKey(const char* name) {
    return PemToDer(ReadAll(kFixtures / name), "PUBLIC KEY");
}

TEST(Sha256Of, KnownDigests) {
    const struct {
        std::string data;
        std::wstring_view hex;
    } cases[] = {
        {"", L"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", L"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {std::string(1'000'000, 'a'), L"cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        const auto digest = Sha256Of(AsBytes(c.data));
        ASSERT_TRUE(digest);
        EXPECT_EQ(Sha256Hex(*digest), c.hex) << c.data.size() << " bytes";
    }
}

// The list was signed by tarvik-data with OpenSSL; CryptoAPI must agree on exactly that signature.
TEST(VerifySha256RsaSignature, AcceptsOnlyTheSignersSignatureOfTheseBytes) {
    const std::string list = ReadAll(kFixtures / "list.inf");
    const std::string signature = ReadAll(kFixtures / "list.inf.sig");
    ASSERT_EQ(signature.size(), 384u);
    const Bytes signer = PublicKey("signer.pub.pem");
    EXPECT_TRUE(VerifySha256RsaSignature(signer, AsBytes(list), AsBytes(signature)));

    EXPECT_FALSE(VerifySha256RsaSignature(PublicKey("other.pub.pem"), AsBytes(list), AsBytes(signature)));

    std::string changedList = list;
    changedList[changedList.find("2006")] = '3'; // Version=3006
    EXPECT_FALSE(VerifySha256RsaSignature(signer, AsBytes(changedList), AsBytes(signature)));
    EXPECT_FALSE(VerifySha256RsaSignature(signer, AsBytes(list + "\r\n"), AsBytes(signature)));

    std::string flipped = signature;
    flipped[100] = static_cast<char>(flipped[100] ^ 0x01);
    EXPECT_FALSE(VerifySha256RsaSignature(signer, AsBytes(list), AsBytes(flipped)));
    EXPECT_FALSE(VerifySha256RsaSignature(signer, AsBytes(list), AsBytes(signature.substr(1))));
    EXPECT_FALSE(VerifySha256RsaSignature(signer, AsBytes(list), AsBytes(signature + '\0')));
    EXPECT_FALSE(VerifySha256RsaSignature(signer, AsBytes(list), AsBytes(std::string())));
    EXPECT_FALSE(VerifySha256RsaSignature(signer, AsBytes(list), AsBytes(std::string(384, '\0'))));
}

TEST(VerifySha256RsaSignature, DamagedKeyIsRefusedNotACrash) {
    const std::string list = ReadAll(kFixtures / "list.inf");
    const std::string signature = ReadAll(kFixtures / "list.inf.sig");
    Bytes key = PublicKey("signer.pub.pem");
    const Bytes cases[] = {
        {},
        Bytes(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(key.size() / 2)),
        Bytes(key.size(), 0x30),
        Bytes{0x30, 0x82, 0xFF, 0xFF, 0x30}, // a DER length far beyond the bytes
    };
    for (const auto& damaged : cases)
        EXPECT_FALSE(VerifySha256RsaSignature(damaged, AsBytes(list), AsBytes(signature))) << damaged.size();
}

} // namespace
