// Fixtures of the one-click tool's Windows tests: reading what a check or repair left in the registry, and
// planting the conditions it looks for (policy values, Internet Explorer extensions, component classes),
// each through a registry guard that puts everything back at the end of the test.
#pragma once

#include "registry_guard.h"
#include "tools/cleanup/ie_components.h"
#include "tools/cleanup/onekey_rows.h"

#include <windows.h>

#include <sddl.h>

#include <optional>
#include <string>

namespace tarvik::test {

inline HKEY Root(RegRoot root) {
    return root == RegRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

inline std::optional<DWORD> ReadDword(HKEY root, const std::wstring& key, const std::wstring& name) {
    DWORD value = 0, size = sizeof(value);
    if (RegGetValueW(root, key.c_str(), name.c_str(), RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

inline bool KeyExists(HKEY root, const std::wstring& key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

inline std::size_t SubKeyCount(HKEY root, const std::wstring& key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return 0;
    DWORD count = 0;
    RegQueryInfoKeyW(handle, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr);
    RegCloseKey(handle);
    return count;
}

inline void SetNumber(RegistryGuard& registry, const cleanup::PolicyValueCheck& check, DWORD number) {
    registry.Set(Root(check.root), std::wstring(check.key), std::wstring(check.value), REG_DWORD, &number,
                 sizeof(number));
}

// An extension key holding one planted extension (with a nested key and a value, as real ones have).
inline void PlantExtension(RegistryGuard& registry, const cleanup::ExtensionKeyCheck& check) {
    const std::wstring key(check.key);
    registry.KeepKey(Root(check.root), key);
    const std::wstring extension = key + L"\\{7A3F0C11-0000-4000-8000-00000000BEEF}";
    registry.SetText(Root(check.root), extension + L"\\Implemented Categories", L"", L"planted");
    registry.SetText(Root(check.root), extension, L"", L"Tarvik test extension");
}

inline std::wstring ClassKey(std::wstring_view clsid) {
    return L"CLSID\\" + std::wstring(clsid);
}

inline std::wstring_view FirstClassOf(std::wstring_view library) {
    for (const cleanup::IeComponent& row : cleanup::IeComponentTable())
        if (row.library == library)
            return row.clsid;
    return {};
}

// Registers a class's in-process server key unless it is registered already.
inline void PlantClass(RegistryGuard& registry, std::wstring_view clsid, std::wstring_view library) {
    registry.KeepKey(HKEY_CLASSES_ROOT, ClassKey(clsid));
    if (KeyExists(HKEY_CLASSES_ROOT, ClassKey(clsid) + L"\\InprocServer32"))
        return; // registered already: left as it is
    registry.SetText(HKEY_CLASSES_ROOT, ClassKey(clsid) + L"\\InprocServer32", L"", std::wstring(library));
}

// A machine on which every library of the component table has its first class registered, whatever the
// prefix has.
inline void PlantFirstClasses(RegistryGuard& registry) {
    for (const std::wstring_view library : cleanup::IeComponentLibraries())
        PlantClass(registry, FirstClassOf(library), library);
}

inline void RemoveClass(RegistryGuard& registry, std::wstring_view clsid) {
    registry.RemoveKey(HKEY_CLASSES_ROOT, ClassKey(clsid));
}

// Gives a key an access list for the life of a test, then full access to everyone again, so that the
// registry guard can put the key back.
class KeyAccess {
public:
    KeyAccess(HKEY root, std::wstring key, const wchar_t* sddl) : root_(root), key_(std::move(key)) {
        applied_ = Apply(sddl);
    }
    ~KeyAccess() { Apply(L"D:(A;;KA;;;WD)"); }
    KeyAccess(const KeyAccess&) = delete;
    KeyAccess& operator=(const KeyAccess&) = delete;
    bool Applied() const { return applied_; }

private:
    bool Apply(const wchar_t* sddl) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr))
            return false;
        HKEY handle = nullptr;
        bool applied = false;
        if (RegOpenKeyExW(root_, key_.c_str(), 0, WRITE_DAC, &handle) == ERROR_SUCCESS) {
            applied = RegSetKeySecurity(handle, DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
            RegCloseKey(handle);
        }
        LocalFree(descriptor);
        return applied;
    }
    HKEY root_;
    std::wstring key_;
    bool applied_ = false;
};
// Everyone may read the key and change its access list, but neither write values nor create keys in it.
inline constexpr wchar_t kNoWriting[] = L"D:P(D;;0x6;;;WD)(A;;KRSDWD;;;WD)";
// Everyone may change the key's access list, and do nothing else with it (not even delete it).
inline constexpr wchar_t kNoDeleting[] = L"D:P(D;;0x1003F;;;WD)(A;;WD;;;WD)";

} // namespace tarvik::test
