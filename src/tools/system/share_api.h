// The local server's share list through the network API: enumerating with path and remark, and deleting a
// share by name. Kept behind a small interface so the window can be shown with shares of a test's choosing.
#pragma once

#include "tools/system/share_rules.h"

#include <functional>
#include <string>
#include <vector>

namespace tarvik::system {

struct ShareSource {
    // Every share of the local machine, in the server's order; empty when the enumeration fails.
    std::function<std::vector<ShareEntry>()> enumerate;
    // Deletes (not pauses) the share of this name; the outcome is not looked at.
    std::function<void(const std::wstring& name)> remove;
};

ShareSource LocalShares();

} // namespace tarvik::system
