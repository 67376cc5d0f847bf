// Authenticode signatures of downloaded programs: whether a file's own signature verifies and who signed
// it, so that nothing fetched over the network runs unless its maker signed it.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace tarvik {

struct AuthenticodeResult {
    // WinVerifyTrust's answer: 0 when the signature verifies, otherwise the reason, for example
    // TRUST_E_NOSIGNATURE (0x800B0100, unsigned), TRUST_E_BAD_DIGEST (0x80096010, changed after signing),
    // CERT_E_UNTRUSTEDROOT (0x800B0109) or CERT_E_EXPIRED.
    LONG trust = TRUST_E_NOSIGNATURE;
    // The organisation (O) of the signing certificate's subject; empty unless the signature verifies.
    std::wstring signerOrganization;
    bool Valid() const { return trust == 0; }
};

// The organisation that signs Microsoft's updates.
inline constexpr wchar_t kMicrosoftSigner[] = L"Microsoft Corporation";

// Verifies the signature embedded in the file: the signed content is unchanged and the whole certificate
// chain is valid up to a trusted root. Revocation is not checked, so an offline machine verifies too.
// Catalogue signatures are not looked at: the file must carry its own. `file`, when given, is an open
// handle to the same file with read access; holding it without write sharing from the check until the
// program has started keeps anyone from swapping the file in between.
AuthenticodeResult VerifyAuthenticode(const std::wstring& path, HANDLE file = nullptr);

// The signature verifies and the signer's organisation is exactly `organization`.
bool IsSignedBy(const AuthenticodeResult& result, std::wstring_view organization);

} // namespace tarvik
