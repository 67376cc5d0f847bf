// The rows of the driver backup's device list, from what the registry's device class keys hold: which devices
// are listed, under which caption, and the key each row comes from.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::drivers {

// The device classes, below HKEY_LOCAL_MACHINE; each row's key path starts with it.
inline constexpr std::wstring_view kClassKeyPath = L"\\SYSTEM\\CurrentControlSet\\Control\\Class\\";
// Device instance keys are numbered "0000", "0001" ...; longer names ("Properties") are no devices.
inline constexpr std::size_t kMaxInstanceKeyChars = 4;
// The provider whose drivers are left out, also standing for a missing "ProviderName".
inline constexpr std::wstring_view kMicrosoftProvider = L"Microsoft";

// One instance key of a class as read from the registry ("DriverDesc" missing reads as empty).
struct DeviceInstance {
    std::wstring keyName;
    std::wstring driverDesc;
    std::optional<std::wstring> providerName; // nothing when the value is missing
};

// One class key: its name, its default value (the class description, empty when missing) and its subkeys.
struct DeviceClass {
    std::wstring keyName;
    std::wstring description;
    std::vector<DeviceInstance> instances;
};

// One row of the list: caption "DriverDesc", the class description, and the device's key path below
// HKEY_LOCAL_MACHINE ("\SYSTEM\CurrentControlSet\Control\Class\" + class + "\" + instance).
struct TDriverRow {
    std::wstring caption;
    std::wstring classDescription;
    std::wstring keyPath;
};

// The rows for the classes in the order given: instances with a key name of at most kMaxInstanceKeyChars
// characters and a "DriverDesc"; with `otherThanMicrosoftOnly`, not those whose provider is exactly "Microsoft"
// (or missing); and only the first of several devices with the same caption.
std::vector<TDriverRow> DriverDeviceRows(const std::vector<DeviceClass>& classes, bool otherThanMicrosoftOnly);

} // namespace tarvik::drivers
