// Collects the programs Windows starts by itself (Run keys, Winlogon values, the old "run"/"load" values,
// the user's Startup folder), rated at once, and removes one of them again.
#pragma once

#include "tools/system/startup_rules.h"

#include <memory>
#include <string>
#include <vector>

namespace tarvik::system {

class TRunClass {
public:
    // Collects at once.
    TRunClass();

    // The items in collection order.
    std::vector<std::unique_ptr<TRunData>> rst;

    void getrun();
    void addone(const std::wstring& fn, const std::wstring& path, const std::wstring& run);
};

// Removes one item from the place its location names; a failure is silent (the item stays).
void RemoveStartupItem(const std::wstring& name, const std::wstring& location, const std::wstring& command);

// Key below HKEY_CURRENT_USER whose "LastKey" the registry editor opens at.
inline constexpr wchar_t kRegeditAppletKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit";

} // namespace tarvik::system
