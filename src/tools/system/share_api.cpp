#include "tools/system/share_api.h"

#include <windows.h>

#include <lm.h>

namespace tarvik::system {
namespace {

// Share information with path and remark.
constexpr DWORD kShareLevel = 2;

std::vector<ShareEntry> EnumerateLocalShares() {
    std::vector<ShareEntry> entries;
    DWORD resume = 0;
    for (;;) {
        BYTE* buffer = nullptr;
        DWORD read = 0, total = 0;
        const NET_API_STATUS status =
            NetShareEnum(nullptr, kShareLevel, &buffer, MAX_PREFERRED_LENGTH, &read, &total, &resume);
        if (status == NERR_Success || status == ERROR_MORE_DATA) {
            const auto* shares = reinterpret_cast<const SHARE_INFO_2*>(buffer);
            for (DWORD i = 0; shares != nullptr && i < read; ++i)
                entries.push_back({shares[i].shi2_netname != nullptr ? shares[i].shi2_netname : L"",
                                   shares[i].shi2_path != nullptr ? shares[i].shi2_path : L"",
                                   shares[i].shi2_remark != nullptr ? shares[i].shi2_remark : L""});
        }
        if (buffer != nullptr)
            NetApiBufferFree(buffer);
        // Any other failure (the server service stopped, or a system without share enumeration) ends the list.
        if (status != ERROR_MORE_DATA || read == 0)
            break;
    }
    return entries;
}

void DeleteLocalShare(const std::wstring& name) {
    NetShareDel(nullptr, const_cast<wchar_t*>(name.c_str()), 0);
}

} // namespace

ShareSource LocalShares() {
    return {EnumerateLocalShares, DeleteLocalShare};
}

} // namespace tarvik::system
