#include "common/win/signature_check.h"

#include <windows.h>

#include <wincrypt.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tarvik {
namespace {

// A verify-only context of the RSA and AES provider (no key container).
class Provider {
public:
    Provider() {
        if (!CryptAcquireContextW(&handle_, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT | CRYPT_SILENT))
            handle_ = 0;
    }
    ~Provider() {
        if (handle_ != 0)
            CryptReleaseContext(handle_, 0);
    }
    Provider(const Provider&) = delete;
    Provider& operator=(const Provider&) = delete;
    HCRYPTPROV Handle() const { return handle_; }

private:
    HCRYPTPROV handle_ = 0;
};

class Hash {
public:
    Hash(HCRYPTPROV provider, std::span<const std::uint8_t> bytes) {
        if (provider == 0 || !CryptCreateHash(provider, CALG_SHA_256, 0, 0, &handle_)) {
            handle_ = 0;
            return;
        }
        // CryptHashData takes a 32-bit length: feed large buffers in pieces.
        constexpr std::size_t kPiece = 1u << 30;
        for (std::size_t offset = 0; offset < bytes.size(); offset += kPiece) {
            const std::size_t length = std::min(kPiece, bytes.size() - offset);
            if (!CryptHashData(handle_, bytes.data() + offset, static_cast<DWORD>(length), 0)) {
                CryptDestroyHash(handle_);
                handle_ = 0;
                return;
            }
        }
    }
    ~Hash() {
        if (handle_ != 0)
            CryptDestroyHash(handle_);
    }
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;
    HCRYPTHASH Handle() const { return handle_; }

private:
    HCRYPTHASH handle_ = 0;
};

class Key {
public:
    Key(HCRYPTPROV provider, std::span<const std::uint8_t> publicKeyInfo) {
        if (provider == 0 || publicKeyInfo.empty() || publicKeyInfo.size() > UINT32_MAX)
            return;
        CERT_PUBLIC_KEY_INFO* info = nullptr;
        DWORD infoSize = 0;
        if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, publicKeyInfo.data(),
                                 static_cast<DWORD>(publicKeyInfo.size()), CRYPT_DECODE_ALLOC_FLAG, nullptr, &info,
                                 &infoSize))
            return;
        if (info->Algorithm.pszObjId != nullptr && std::strcmp(info->Algorithm.pszObjId, szOID_RSA_RSA) == 0 &&
            !CryptImportPublicKeyInfo(provider, X509_ASN_ENCODING, info, &handle_))
            handle_ = 0;
        LocalFree(info);
    }
    ~Key() {
        if (handle_ != 0)
            CryptDestroyKey(handle_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HCRYPTKEY Handle() const { return handle_; }

private:
    HCRYPTKEY handle_ = 0;
};

} // namespace

std::optional<Sha256Digest> Sha256Of(std::span<const std::uint8_t> bytes) {
    const Provider provider;
    const Hash hash(provider.Handle(), bytes);
    if (hash.Handle() == 0)
        return std::nullopt;
    Sha256Digest digest{};
    DWORD length = static_cast<DWORD>(digest.size());
    if (!CryptGetHashParam(hash.Handle(), HP_HASHVAL, digest.data(), &length, 0) || length != digest.size())
        return std::nullopt;
    return digest;
}

bool VerifySha256RsaSignature(std::span<const std::uint8_t> publicKeyInfo, std::span<const std::uint8_t> data,
                              std::span<const std::uint8_t> signature) {
    if (signature.empty() || signature.size() > UINT32_MAX)
        return false;
    const Provider provider;
    const Key key(provider.Handle(), publicKeyInfo);
    if (key.Handle() == 0)
        return false;
    const Hash hash(provider.Handle(), data);
    if (hash.Handle() == 0)
        return false;
    // CryptoAPI keeps numbers little-endian: the signature's bytes go in reversed.
    std::vector<std::uint8_t> reversed(signature.rbegin(), signature.rend());
    return CryptVerifySignatureW(hash.Handle(), reversed.data(), static_cast<DWORD>(reversed.size()), key.Handle(),
                                 nullptr, 0) != FALSE;
}

} // namespace tarvik
