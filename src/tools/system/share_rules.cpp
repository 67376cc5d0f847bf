#include "tools/system/share_rules.h"

namespace tarvik::system {

bool IsAdministrativeShare(std::wstring_view name) {
    if (name.size() == 2 && name[1] == L'$')
        return true;
    std::wstring upper(name);
    for (auto& c : upper)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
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
