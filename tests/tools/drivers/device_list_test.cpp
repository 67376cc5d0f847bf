// Which devices of the class keys become rows of the backup list, and what each row holds.
#include "tools/drivers/device_list.h"

#include <gtest/gtest.h>

using namespace tarvik::drivers;

namespace {

DeviceInstance Device(std::wstring key, std::wstring desc, std::optional<std::wstring> provider) {
    return {std::move(key), std::move(desc), std::move(provider)};
}

std::vector<std::wstring> Captions(const std::vector<TDriverRow>& rows) {
    std::vector<std::wstring> captions;
    for (const auto& row : rows)
        captions.push_back(row.caption);
    return captions;
}

const std::vector<DeviceClass> kClasses = {
    {L"{4d36e972-e325-11ce-bfc1-08002be10318}",
     L"网络适配器",
     {Device(L"0000", L"Realtek PCIe GBE", L"Realtek"), Device(L"0001", L"WAN Miniport (IP)", L"Microsoft"),
      Device(L"0002", L"Loopback", std::nullopt), Device(L"Properties", L"Not a device", L"Acme"),
      Device(L"0003", L"", L"Acme"), Device(L"0004", L"Realtek PCIe GBE", L"Realtek")}},
    {L"{empty-class}", L"Empty", {}},
    {L"{4d36e978-e325-11ce-bfc1-08002be10318}",
     L"",
     {Device(L"0000", L"USB/Serial Adapter", L"Prolific"), Device(L"0001", L"Realtek PCIe GBE", L"Realtek"),
      Device(L"0002", L"Mouse", L"microsoft"), Device(L"12345", L"Five chars", L"Acme")}},
};

TEST(DriverDeviceRows, ListsEachNonMicrosoftDescriptionOnceWithItsClassAndKey) {
    const auto rows = DriverDeviceRows(kClasses, true);
    ASSERT_EQ(Captions(rows), (std::vector<std::wstring>{L"Realtek PCIe GBE", L"USB/Serial Adapter", L"Mouse"}));
    EXPECT_EQ(rows[0].classDescription, L"网络适配器");
    EXPECT_EQ(rows[0].keyPath,
              L"\\SYSTEM\\CurrentControlSet\\Control\\Class\\{4d36e972-e325-11ce-bfc1-08002be10318}\\0000");
    EXPECT_EQ(rows[1].classDescription, L"");
    EXPECT_EQ(rows[1].keyPath,
              L"\\SYSTEM\\CurrentControlSet\\Control\\Class\\{4d36e978-e325-11ce-bfc1-08002be10318}\\0000");
}

TEST(DriverDeviceRows, WithoutTheFlagMicrosoftAndMissingProvidersAreListedToo) {
    const auto rows = DriverDeviceRows(kClasses, false);
    EXPECT_EQ(Captions(rows), (std::vector<std::wstring>{L"Realtek PCIe GBE", L"WAN Miniport (IP)", L"Loopback",
                                                         L"USB/Serial Adapter", L"Mouse"}));
}

TEST(DriverDeviceRows, NoClassesNoRows) {
    EXPECT_TRUE(DriverDeviceRows({}, true).empty());
}

} // namespace
