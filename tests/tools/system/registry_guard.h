// Keeps registry values of the test machine as they were: remembers each value (or its absence, and whether
// its key existed) and puts it back when the test ends, whatever the test changed meanwhile.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tarvik::test {

class RegistryGuard {
public:
    RegistryGuard() = default;
    RegistryGuard(const RegistryGuard&) = delete;
    RegistryGuard& operator=(const RegistryGuard&) = delete;
    ~RegistryGuard() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            Restore(*it);
    }

    // Remembers a value; the key is created when missing (and deleted again at the end).
    void Keep(HKEY root, const std::wstring& key, const std::wstring& name) {
        Saved saved;
        saved.root = root;
        saved.key = key;
        saved.name = name;
        HKEY handle = nullptr;
        saved.keyExisted = RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &handle) == ERROR_SUCCESS;
        if (saved.keyExisted) {
            DWORD size = 0;
            if (RegQueryValueExW(handle, name.c_str(), nullptr, &saved.type, nullptr, &size) == ERROR_SUCCESS) {
                saved.data.resize(size);
                saved.existed = RegQueryValueExW(handle, name.c_str(), nullptr, &saved.type, saved.data.data(),
                                                 &size) == ERROR_SUCCESS;
            }
            RegCloseKey(handle);
        }
        saved_.push_back(saved);
    }

    // Writes a value after remembering it.
    void Set(HKEY root, const std::wstring& key, const std::wstring& name, DWORD type, const void* data, DWORD size) {
        Keep(root, key, name);
        HKEY handle = nullptr;
        if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) == ERROR_SUCCESS) {
            RegSetValueExW(handle, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
            RegCloseKey(handle);
        }
    }
    void SetText(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& text) {
        Set(root, key, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    void Remove(HKEY root, const std::wstring& key, const std::wstring& name) {
        Keep(root, key, name);
        HKEY handle = nullptr;
        if (RegOpenKeyExW(root, key.c_str(), 0, KEY_WRITE, &handle) == ERROR_SUCCESS) {
            RegDeleteValueW(handle, name.c_str());
            RegCloseKey(handle);
        }
    }

private:
    struct Saved {
        HKEY root = nullptr;
        std::wstring key;
        std::wstring name;
        bool keyExisted = false;
        bool existed = false;
        DWORD type = 0;
        std::vector<BYTE> data;
    };

    static void Restore(const Saved& saved) {
        if (!saved.keyExisted) {
            RegDeleteTreeW(saved.root, saved.key.c_str());
            RegDeleteKeyW(saved.root, saved.key.c_str());
            return;
        }
        HKEY handle = nullptr;
        if (RegOpenKeyExW(saved.root, saved.key.c_str(), 0, KEY_WRITE, &handle) != ERROR_SUCCESS)
            return;
        if (saved.existed)
            RegSetValueExW(handle, saved.name.c_str(), 0, saved.type, saved.data.data(),
                           static_cast<DWORD>(saved.data.size()));
        else
            RegDeleteValueW(handle, saved.name.c_str());
        RegCloseKey(handle);
    }

    std::vector<Saved> saved_;
};

// Text of a value now (empty when missing).
inline std::wstring ReadText(HKEY root, const std::wstring& key, const std::wstring& name) {
    wchar_t buffer[1024] = {};
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    if (RegGetValueW(root, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return {};
    return buffer;
}

} // namespace tarvik::test
