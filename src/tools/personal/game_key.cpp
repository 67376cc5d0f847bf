#include "tools/personal/game_key.h"

#include "common/base64.h"

#include <windows.h>

#include <wincrypt.h>

#include <vector>

namespace tarvik::personal {
namespace {

constexpr wchar_t kDescription[] = L"Tarvik";

// Frees a DPAPI output blob after wiping it: it may hold the password.
class OutputBlob {
public:
    ~OutputBlob() {
        if (blob.pbData != nullptr) {
            SecureZeroMemory(blob.pbData, blob.cbData);
            LocalFree(blob.pbData);
        }
    }
    DATA_BLOB blob{};
};

} // namespace

bool IsProtectedGameKey(std::wstring_view stored) {
    return stored.starts_with(kProtectedKeyPrefix);
}

std::optional<std::wstring> ProtectGameKey(std::wstring_view key) {
    if (key.empty())
        return std::wstring();
    DATA_BLOB input{static_cast<DWORD>(key.size() * sizeof(wchar_t)),
                    reinterpret_cast<BYTE*>(const_cast<wchar_t*>(key.data()))};
    OutputBlob output;
    if (!CryptProtectData(&input, kDescription, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output.blob))
        return std::nullopt;
    const std::string encoded = EncodeBase64({output.blob.pbData, output.blob.cbData});
    return kProtectedKeyPrefix + std::wstring(encoded.begin(), encoded.end());
}

std::optional<std::wstring> UnprotectGameKey(std::wstring_view stored) {
    if (!IsProtectedGameKey(stored))
        return DecodeText(stored);
    const std::wstring_view body = stored.substr(std::wstring_view(kProtectedKeyPrefix).size());
    const std::string ascii(body.begin(), body.end());
    std::vector<std::uint8_t> bytes = DecodeBase64(ascii);
    DATA_BLOB input{static_cast<DWORD>(bytes.size()), bytes.data()};
    OutputBlob output;
    if (bytes.empty() ||
        !CryptUnprotectData(&input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output.blob))
        return std::nullopt;
    if (output.blob.cbData % sizeof(wchar_t) != 0)
        return std::nullopt;
    return std::wstring(reinterpret_cast<const wchar_t*>(output.blob.pbData), output.blob.cbData / sizeof(wchar_t));
}

} // namespace tarvik::personal
