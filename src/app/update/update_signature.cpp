#include "app/update/update_signature.h"

#include "app/update/update_key.h"
#include "common/error.h"
#include "common/pem.h"
#include "common/win/signature_check.h"

namespace tarvik::app::update {

bool IsTrustedUpdateList(std::span<const std::uint8_t> listBytes, std::span<const std::uint8_t> signature) {
    Bytes key;
    try {
        key = PemToDer(TrustedUpdateKeyPem(), "PUBLIC KEY");
    } catch (const TarvikError&) {
        return false; // a build without a usable key trusts no list
    }
    return VerifySha256RsaSignature(key, listBytes, signature);
}

} // namespace tarvik::app::update
