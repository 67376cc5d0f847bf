#include "tools/system/share_rules.h"

#include "common/ascii_text.h"

namespace tarvik::system {

bool IsAdministrativeShare(std::wstring_view name) {
    if (name.size() == 2 && name[1] == L'$')
        return true;
    const std::wstring upper = AsciiUpper(name);
    return upper == L"IPC$" || upper == L"ADMIN$";
}

std::vector<ShareEntry> ListedShares(const std::vector<ShareEntry>& entries) {
    std::vector<ShareEntry> listed;
    for (const auto& entry : entries)
        if (!IsAdministrativeShare(entry.name))
            listed.push_back(entry);
    return listed;
}

} // namespace tarvik::system
