// The codes the patch catalogue is matched with: the operating system's name and code, its service pack,
// and the level codes of the Microsoft products a patch may target. Pure rules over version numbers and
// texts; what the system reports reaches them through version_info.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik::patches {

// This machine's system: `ver` an operating-system code (kOs...), `x64` 32 or 64, `sp` 0 to 6.
struct TVers {
    std::int32_t ver = 0;
    std::int32_t x64 = 0;
    std::int32_t sp = 0;
};

// One level code per product a patch may target; 0 means not found. `Outlook` is Outlook Express, `Media`
// Windows Media Player, `MSI` Windows Installer. Nothing fills `Publisher`.
struct TSoftVer {
    std::int32_t Office = 0;
    std::int32_t Word = 0;
    std::int32_t Excel = 0;
    std::int32_t PowerPoint = 0;
    std::int32_t Acess = 0;
    std::int32_t Visio = 0;
    std::int32_t OneNote = 0;
    std::int32_t FrontPage = 0;
    std::int32_t Publisher = 0;
    std::int32_t Outlook = 0;
    std::int32_t Media = 0;
    std::int32_t MSI = 0;
    std::int32_t IE = 0;
};
using PSoftVer = TSoftVer*;

// Major, minor, release, build.
struct VersionQuad {
    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t release = 0;
    std::int32_t build = 0;
    friend bool operator==(const VersionQuad&, const VersionQuad&) = default;
};

// Operating-system codes. They are not in version order: Windows NT 4 is 2001, Windows 2000 is 2000.
inline constexpr std::int32_t kOsWindows2000 = 2000;
inline constexpr std::int32_t kOsWindowsNT = 2001;
inline constexpr std::int32_t kOsWindowsXP = 2002;
inline constexpr std::int32_t kOsWindows2003 = 2003;
inline constexpr std::int32_t kOsWindowsVista = 2007;
inline constexpr std::int32_t kOsWindows2008 = 2008;
inline constexpr std::int32_t kOsWindows7 = 2009;

inline constexpr std::int32_t kBits32 = 32;
inline constexpr std::int32_t kBits64 = 64;

// The name of a system the table does not know (and of a failed version query).
inline constexpr wchar_t kOsNameError[] = L"Error";

// The service pack text is looked at up to this many characters.
inline constexpr std::size_t kMaxServicePackText = 128;

// What the system's version query reports (the platform and product-type numbers are the system's own).
struct OsVersionReport {
    enum Platform : std::uint32_t { Win32s = 0, Windows9x = 1, WindowsNT = 2 };
    enum ProductType : std::uint8_t { Unknown = 0, Workstation = 1, DomainController = 2, Server = 3 };
    std::uint32_t platform = WindowsNT;
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::wstring servicePack;
    std::uint8_t productType = Unknown; // Unknown when only the basic query answered
};

// The start of the display name and the code from the system table ("Windows XP " and 2002); a system the
// table does not name gives "Error" (or "Unknown" for an unknown platform) and no code.
struct OsNaming {
    std::wstring name;
    std::optional<std::int32_t> ver;
};
OsNaming NameOperatingSystem(const OsVersionReport& report);

// 1 to 6 for the first "SERVICE PACK n" (any letter case) found in the text, in the order 1 to 6; else 0.
std::int32_t GetSPNumber(std::wstring_view text);

// Splits at `delimiter` when the text has one, otherwise at commas, and reads the first four parts as
// decimal numbers. An empty part, or one that is not a decimal number (or does not fit 32 bits), leaves
// its field 0 and the others are read all the same.
VersionQuad SplitVersion(std::wstring_view text, wchar_t delimiter);

// Positive when a is greater: the difference of the first numbers that differ (clamped to 32 bits), else 0.
std::int32_t CompareVersion(const VersionQuad& a, const VersionQuad& b);

// The Office level code of a file or product version: year times ten plus service pack (20072 for Office
// 2007 SP2); 0 for 8.0.0.0 and below.
std::int32_t GetOfficeLevel(const VersionQuad& v);

// Windows Installer's level from the version of msiexec.exe (45 for 4.5); nullopt for 3.0.0.0 and below,
// where the field keeps its value.
std::optional<std::int32_t> MsiLevel(const VersionQuad& v);

// Media Player and Internet Explorer: the major number times ten (clamped to 32 bits).
std::int32_t MajorLevel(const VersionQuad& v);

} // namespace tarvik::patches
