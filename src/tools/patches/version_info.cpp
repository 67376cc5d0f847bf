#include "tools/patches/version_info.h"

#include "common/ascii_text.h"

#include <array>

namespace tarvik::patches {
namespace {

// The Office, Media Player and Office-product keys exist per major version, 8.0 to 12.0.
constexpr int kFirstMajor = 8;
constexpr int kLastMajor = 12;

std::wstring MajorKey(const wchar_t* prefix, int major, const wchar_t* suffix) {
    return prefix + std::to_wstring(major) + L".0" + suffix;
}

} // namespace

std::wstring GetOSVersion(VersionSystem& system, TVers& vers) {
    const std::optional<OsVersionReport> report = system.QueryOsVersion();
    if (!report)
        return kOsNameError;
    const OsNaming naming = NameOperatingSystem(*report);
    std::wstring name = naming.name;
    if (naming.ver)
        vers.ver = *naming.ver;
    if (system.IsWin64()) {
        name += L"x64 ";
        vers.x64 = kBits64;
    } else {
        vers.x64 = kBits32;
    }
    const std::wstring servicePack = report->servicePack.substr(0, kMaxServicePackText);
    vers.sp = GetSPNumber(servicePack);
    return name + servicePack;
}

void DetectOffice(VersionSystem& system, PSoftVer soft) {
    for (int major = kFirstMajor; major <= kLastMajor; ++major) {
        const std::wstring productKey = MajorKey(L"SOFTWARE\\Microsoft\\Office\\", major, L"\\Common\\ProductVersion");
        if (!system.MachineKeyExists(productKey))
            continue;
        if (const auto lastProduct = system.ReadMachineString(productKey, L"LastProduct"))
            soft->Office = GetOfficeLevel(SplitVersion(*lastProduct, L'.'));
        const std::wstring rootKey = MajorKey(L"SOFTWARE\\Microsoft\\Office\\", major, L"\\Common\\InstallRoot");
        const std::wstring path(TrimBlanks(system.ReadMachineString(rootKey, L"Path").value_or(L"")));
        if (!path.empty())
            DetectOfficeProducts(system, path, soft);
    }
}

void DetectOfficeProducts(VersionSystem& system, const std::wstring& path, PSoftVer soft) {
    const std::array<std::pair<const wchar_t*, std::int32_t TSoftVer::*>, 7> products = {{
        {L"\\winword.exe", &TSoftVer::Word},
        {L"\\excel.exe", &TSoftVer::Excel},
        {L"\\powerpnt.exe", &TSoftVer::PowerPoint},
        {L"\\msaccess.exe", &TSoftVer::Acess},
        {L"\\OneNote.exe", &TSoftVer::OneNote},
        {L"\\frontPg.exe", &TSoftVer::FrontPage},
        {L"\\Vislib.dll", &TSoftVer::Visio},
    }};
    // One version serves the whole table: a file without version information takes the one read before.
    VersionQuad version;
    for (const auto& [file, field] : products) {
        const std::wstring filePath = path + file;
        if (!system.FileExists(filePath))
            continue;
        if (const auto read = system.FileVersion(filePath))
            version = *read;
        soft->*field = GetOfficeLevel(version);
    }
}

void DetectMediaPlayer(VersionSystem& system, PSoftVer soft) {
    for (int major = kFirstMajor; major <= kLastMajor; ++major) {
        const std::wstring key = MajorKey(L"SOFTWARE\\Microsoft\\MediaPlayer\\", major, L"\\Registration");
        if (const auto version = system.ReadMachineString(key, L"UDBVersion"))
            soft->Media = MajorLevel(SplitVersion(*version, L'.'));
    }
}

void DetectOutlookExpress(VersionSystem& system, PSoftVer soft) {
    // The Office table, not the major-times-ten rule: every Outlook Express below 8.0 gives 0.
    if (const auto version =
            system.ReadMachineString(L"SOFTWARE\\Microsoft\\Outlook Express\\Version Info", L"current"))
        soft->Outlook = GetOfficeLevel(SplitVersion(*version, L'.'));
}

void DetectIE(VersionSystem& system, PSoftVer soft) {
    if (const auto version = system.ReadMachineString(L"SOFTWARE\\Microsoft\\Internet Explorer", L"Version"))
        soft->IE = MajorLevel(SplitVersion(*version, L'.'));
}

void DetectMSI(VersionSystem& system, PSoftVer soft) {
    const std::wstring msiexec = system.SystemDir() + L"\\msiexec.exe";
    if (!system.FileExists(msiexec))
        return;
    if (const auto level = MsiLevel(system.FileVersion(msiexec).value_or(VersionQuad{})))
        soft->MSI = *level;
}

void DetectProducts(VersionSystem& system, PSoftVer soft) {
    DetectOffice(system, soft);
    DetectMediaPlayer(system, soft);
    DetectOutlookExpress(system, soft);
    DetectIE(system, soft);
    DetectMSI(system, soft);
}

} // namespace tarvik::patches
