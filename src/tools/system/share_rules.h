// Which network shares the shared-folder list shows: the administrative ones Windows always creates are
// left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvik::system {

struct ShareEntry {
    std::wstring name;
    std::wstring path;
    std::wstring remark;
};

// A drive share ("C$": two characters, the second "$"), "IPC$" or "ADMIN$" in any case.
bool IsAdministrativeShare(std::wstring_view name);

// The entries that are listed, in their order.
std::vector<ShareEntry> ListedShares(const std::vector<ShareEntry>& entries);

} // namespace tarvik::system
