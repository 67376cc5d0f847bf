// A machine for the version detection made of a script: its version report, its registry values and its
// files with their versions. Keys and paths are compared as written.
#pragma once

#include "tools/patches/version_info.h"

#include <map>
#include <set>
#include <string>
#include <utility>

namespace tarvik::patches::test {

class ScriptedSystem : public VersionSystem {
public:
    std::optional<OsVersionReport> report;
    bool win64 = false;
    std::map<std::pair<std::wstring, std::wstring>, std::wstring> values; // (key, value name) -> text
    std::set<std::wstring> emptyKeys;                                     // keys with no values
    std::map<std::wstring, std::optional<VersionQuad>> files;             // path -> version, if it has one
    std::wstring systemDir = L"C:\\WINDOWS\\system32";

    void SetValue(const std::wstring& key, const std::wstring& name, const std::wstring& text) {
        values[{key, name}] = text;
    }

    std::optional<OsVersionReport> QueryOsVersion() override { return report; }
    bool IsWin64() override { return win64; }
    bool MachineKeyExists(const std::wstring& key) override {
        if (emptyKeys.count(key) != 0)
            return true;
        for (const auto& [where, text] : values)
            if (where.first == key)
                return true;
        return false;
    }
    std::optional<std::wstring> ReadMachineString(const std::wstring& key, const std::wstring& name) override {
        const auto found = values.find({key, name});
        if (found == values.end())
            return std::nullopt;
        return found->second;
    }
    bool FileExists(const std::wstring& path) override { return files.count(path) != 0; }
    std::optional<VersionQuad> FileVersion(const std::wstring& path) override {
        const auto found = files.find(path);
        return found == files.end() ? std::nullopt : found->second;
    }
    std::wstring SystemDir() override { return systemDir; }
};

// The three machines of the tests, as their version query reports them.
inline OsVersionReport NtReport(std::uint32_t major, std::uint32_t minor, std::uint8_t productType,
                                std::wstring servicePack) {
    OsVersionReport report;
    report.platform = OsVersionReport::WindowsNT;
    report.major = major;
    report.minor = minor;
    report.productType = productType;
    report.servicePack = std::move(servicePack);
    return report;
}

inline ScriptedSystem WindowsXpSp3() {
    ScriptedSystem system;
    system.report = NtReport(5, 1, OsVersionReport::Workstation, L"Service Pack 3");
    system.SetValue(L"SOFTWARE\\Microsoft\\Internet Explorer", L"Version", L"8.0.6001.18702");
    system.SetValue(L"SOFTWARE\\Microsoft\\MediaPlayer\\9.0\\Registration", L"UDBVersion", L"9.0.0.4503");
    system.SetValue(L"SOFTWARE\\Microsoft\\MediaPlayer\\11.0\\Registration", L"UDBVersion", L"11.0.5721.5145");
    system.SetValue(L"SOFTWARE\\Microsoft\\Outlook Express\\Version Info", L"current", L"6,0,2900,5512");
    system.files[L"C:\\WINDOWS\\system32\\msiexec.exe"] = VersionQuad{3, 1, 4000, 2435};
    return system;
}

inline ScriptedSystem Windows7x64Sp1() {
    ScriptedSystem system;
    system.report = NtReport(6, 1, OsVersionReport::Workstation, L"Service Pack 1");
    system.win64 = true;
    system.SetValue(L"SOFTWARE\\Microsoft\\Internet Explorer", L"Version", L"8.0.7601.17514");
    system.SetValue(L"SOFTWARE\\Microsoft\\MediaPlayer\\12.0\\Registration", L"UDBVersion", L"12.0.7601.17514");
    system.files[L"C:\\Windows\\system32\\msiexec.exe"] = VersionQuad{5, 0, 7601, 17514};
    system.systemDir = L"C:\\Windows\\system32";
    return system;
}

inline ScriptedSystem Server2008R2() {
    ScriptedSystem system = Windows7x64Sp1();
    system.report = NtReport(6, 1, OsVersionReport::Server, L"Service Pack 1");
    return system;
}

} // namespace tarvik::patches::test
