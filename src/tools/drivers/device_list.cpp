#include "tools/drivers/device_list.h"

#include <algorithm>

namespace tarvik::drivers {

std::vector<TDriverRow> DriverDeviceRows(const std::vector<DeviceClass>& classes, bool otherThanMicrosoftOnly) {
    std::vector<TDriverRow> rows;
    for (const auto& deviceClass : classes) {
        for (const auto& instance : deviceClass.instances) {
            if (instance.keyName.size() > kMaxInstanceKeyChars || instance.driverDesc.empty())
                continue;
            if (otherThanMicrosoftOnly &&
                instance.providerName.value_or(std::wstring(kMicrosoftProvider)) == kMicrosoftProvider)
                continue;
            const bool listed = std::any_of(rows.begin(), rows.end(),
                                            [&](const TDriverRow& row) { return row.caption == instance.driverDesc; });
            if (listed)
                continue;
            rows.push_back({instance.driverDesc, deviceClass.description,
                            std::wstring(kClassKeyPath) + deviceClass.keyName + L"\\" + instance.keyName});
        }
    }
    return rows;
}

} // namespace tarvik::drivers
