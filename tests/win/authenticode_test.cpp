#include "common/win/authenticode.h"

#include "temp_dir.h"
#include "trusted_test_root.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarvik {
namespace {

std::wstring Signed(const wchar_t* name) {
    return std::wstring(TARVIK_SIGNED_PROGRAMS) + L"\\" + name;
}

class AuthenticodeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { root_ = std::make_unique<test::TrustedTestRoot>(Signed(L"test-root-ca.der")); }
    static void TearDownTestSuite() { root_.reset(); }
    static inline std::unique_ptr<test::TrustedTestRoot> root_;
};

TEST_F(AuthenticodeTest, ASignatureByMicrosoftVerifiesAndNamesItsSigner) {
    const AuthenticodeResult result = VerifyAuthenticode(Signed(L"recording-microsoft.exe"));
    EXPECT_TRUE(result.Valid()) << std::hex << result.trust;
    EXPECT_EQ(result.signerOrganization, L"Microsoft Corporation");
    EXPECT_TRUE(IsSignedBy(result, kMicrosoftSigner));
}

TEST_F(AuthenticodeTest, AnotherSignerIsValidButNotMicrosoft) {
    const AuthenticodeResult result = VerifyAuthenticode(Signed(L"recording-other.exe"));
    EXPECT_TRUE(result.Valid()) << std::hex << result.trust;
    EXPECT_EQ(result.signerOrganization, L"Tarvik Test Signer");
    EXPECT_FALSE(IsSignedBy(result, kMicrosoftSigner));
    EXPECT_FALSE(IsSignedBy(result, L"")); // no organisation ever matches an empty name
}

TEST_F(AuthenticodeTest, UnsignedTamperedAndMissingFilesDoNotVerify) {
    const AuthenticodeResult unsigned_ = VerifyAuthenticode(Signed(L"recording-unsigned.exe"));
    EXPECT_EQ(unsigned_.trust, static_cast<LONG>(TRUST_E_NOSIGNATURE));
    EXPECT_TRUE(unsigned_.signerOrganization.empty());
    EXPECT_FALSE(IsSignedBy(unsigned_, kMicrosoftSigner));

    const AuthenticodeResult tampered = VerifyAuthenticode(Signed(L"recording-tampered.exe"));
    EXPECT_EQ(tampered.trust, static_cast<LONG>(TRUST_E_BAD_DIGEST));
    EXPECT_FALSE(IsSignedBy(tampered, kMicrosoftSigner));

    test::TempDir folder;
    test::TempDir::WriteFile(folder / L"text.exe", "not a program");
    EXPECT_FALSE(IsSignedBy(VerifyAuthenticode(folder / L"text.exe"), kMicrosoftSigner));
    EXPECT_FALSE(IsSignedBy(VerifyAuthenticode(folder / L"missing.exe"), kMicrosoftSigner));
}

TEST_F(AuthenticodeTest, VerifiesThroughAHeldHandle) {
    const std::wstring path = Signed(L"recording-microsoft.exe");
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(IsSignedBy(VerifyAuthenticode(path, file), kMicrosoftSigner));
    CloseHandle(file);
}

// Wine accepts a valid signature whose root is not among the trusted roots (WinVerifyTrust returns 0 for
// it), so the refusal of an untrusted root (CERT_E_UNTRUSTEDROOT) can only be seen on Windows: there,
// without the test root installed, the Microsoft-named test certificate does not verify.
TEST(AuthenticodeUntrustedRoot, IsRefusedOnWindows) {
    const AuthenticodeResult result = VerifyAuthenticode(Signed(L"recording-microsoft.exe"));
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr)
        GTEST_SKIP() << "Wine does not check the chain up to a trusted root (trust " << std::hex << result.trust << ")";
    EXPECT_EQ(result.trust, static_cast<LONG>(CERT_E_UNTRUSTEDROOT));
    EXPECT_FALSE(IsSignedBy(result, kMicrosoftSigner));
}

} // namespace
} // namespace tarvik
