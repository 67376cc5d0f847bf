// SHA-256 and RSA signature checks through CryptoAPI's PROV_RSA_AES provider, which exists from Windows XP
// SP3 on (CNG would need Vista). Signatures are RSA PKCS#1 v1.5 over SHA-256, as OpenSSL makes them.
#pragma once

#include "common/sha256_digest.h"

#include <cstdint>
#include <optional>
#include <span>

namespace tarvik {

// SHA-256 of the bytes; nothing when the system has no SHA-256 provider.
std::optional<Sha256Digest> Sha256Of(std::span<const std::uint8_t> bytes);

// True exactly when `signature` (big-endian, as OpenSSL writes it) is a valid signature of `data` by the
// RSA key in `publicKeyInfo` (DER SubjectPublicKeyInfo, the body of a "PUBLIC KEY" PEM). Any damaged
// input, a key that is not RSA or a missing provider gives false.
bool VerifySha256RsaSignature(std::span<const std::uint8_t> publicKeyInfo, std::span<const std::uint8_t> data,
                              std::span<const std::uint8_t> signature);

} // namespace tarvik
