#include "tools/patches/version_rules.h"

#include "common/ascii_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string>

namespace tarvik::patches {
namespace {

struct LevelRow {
    VersionQuad above;
    std::int32_t code;
};

// Tested from the top; the first threshold the version is strictly greater than gives the code. For the
// 9.0 rows (Office 2000) the service pack shows in the fourth number.
constexpr std::array kOfficeLevels = {
    LevelRow{{12, 0, 6400, 0}, 20072}, LevelRow{{12, 0, 6200, 0}, 20071}, LevelRow{{12, 0, 0, 0}, 20070},
    LevelRow{{11, 0, 8000, 0}, 20033}, LevelRow{{11, 0, 6500, 0}, 20032}, LevelRow{{11, 0, 6200, 0}, 20031},
    LevelRow{{11, 0, 0, 0}, 20030},    LevelRow{{10, 0, 6600, 0}, 20023}, LevelRow{{10, 0, 4300, 0}, 20022},
    LevelRow{{10, 0, 3500, 0}, 20021}, LevelRow{{10, 0, 0, 0}, 20020},    LevelRow{{9, 0, 0, 6600}, 20003},
    LevelRow{{9, 0, 0, 4400}, 20002},  LevelRow{{9, 0, 0, 2200}, 20001},  LevelRow{{9, 0, 0, 0}, 20000},
    LevelRow{{8, 0, 0, 0}, 19970},
};

constexpr std::array kMsiLevels = {
    LevelRow{{4, 5, 0, 0}, 45}, LevelRow{{4, 0, 0, 0}, 40}, LevelRow{{3, 5, 0, 0}, 35},
    LevelRow{{3, 1, 0, 0}, 31}, LevelRow{{3, 0, 0, 0}, 30},
};

template <std::size_t N>
std::optional<std::int32_t> FirstAbove(const std::array<LevelRow, N>& table, const VersionQuad& v) {
    for (const auto& row : table)
        if (CompareVersion(v, row.above) > 0)
            return row.code;
    return std::nullopt;
}

std::int32_t Clamp32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// A decimal number with an optional sign and blanks around it; anything else is 0.
std::int32_t PartNumber(std::wstring_view part) {
    part = TrimBlanks(part);
    std::string digits;
    for (const wchar_t c : part) {
        if (c > 0x7F)
            return 0;
        digits.push_back(static_cast<char>(c));
    }
    if (!digits.empty() && digits.front() == '+')
        digits.erase(0, 1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return 0;
    return value;
}

// The second character of the service pack text marks the later editions of Windows 95 and 98.
bool SecondCharacterIs(const std::wstring& text, wchar_t c) {
    return text.size() >= 2 && text[1] == c;
}

} // namespace

OsNaming NameOperatingSystem(const OsVersionReport& report) {
    const auto is = [&](std::uint32_t major, std::uint32_t minor) {
        return report.major == major && report.minor == minor;
    };
    switch (report.platform) {
    case OsVersionReport::Win32s:
        return {L"Microsoft Win32s", std::nullopt};
    case OsVersionReport::Windows9x:
        if (is(4, 0))
            return {std::wstring(L"Windows 95 ") + (SecondCharacterIs(report.servicePack, L'C') ? L"R2" : L""),
                    std::nullopt};
        if (is(4, 10))
            return {std::wstring(L"Windows 98 ") + (SecondCharacterIs(report.servicePack, L'A') ? L"SE" : L""),
                    std::nullopt};
        if (is(4, 90))
            return {L"Windows Me", std::nullopt};
        return {kOsNameError, std::nullopt};
    case OsVersionReport::WindowsNT:
        if (report.major <= 4)
            return {L"Windows NT ", kOsWindowsNT};
        if (is(5, 0))
            return {L"Windows 2000 ", kOsWindows2000};
        if (is(5, 1))
            return {L"Windows XP ", kOsWindowsXP};
        if (is(5, 2))
            return {L"Windows 2003 ", kOsWindows2003};
        if (is(6, 1)) // Windows Server 2008 R2 reports 6.1 as well
            return {L"Windows 7 ", kOsWindows7};
        if (is(6, 0) && report.productType == OsVersionReport::Server)
            return {L"Windows 2008 ", kOsWindows2008};
        if (is(6, 0) && report.productType == OsVersionReport::Workstation)
            return {L"Windows Vista ", kOsWindowsVista};
        return {kOsNameError, std::nullopt};
    default:
        return {L"Unknown", std::nullopt};
    }
}

std::int32_t GetSPNumber(std::wstring_view text) {
    const std::wstring upper = AsciiUpper(text);
    for (std::int32_t n = 1; n <= 6; ++n)
        if (upper.find(L"SERVICE PACK " + std::to_wstring(n)) != std::wstring::npos)
            return n;
    return 0;
}

VersionQuad SplitVersion(std::wstring_view text, wchar_t delimiter) {
    const wchar_t separator = text.find(delimiter) != std::wstring_view::npos ? delimiter : L',';
    VersionQuad v;
    std::int32_t* const fields[] = {&v.major, &v.minor, &v.release, &v.build};
    for (std::size_t index = 0; index < 4; ++index) {
        const std::size_t end = text.find(separator);
        *fields[index] = PartNumber(text.substr(0, end));
        if (end == std::wstring_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return v;
}

std::int32_t CompareVersion(const VersionQuad& a, const VersionQuad& b) {
    const std::int32_t left[] = {a.major, a.minor, a.release, a.build};
    const std::int32_t right[] = {b.major, b.minor, b.release, b.build};
    for (std::size_t i = 0; i < 4; ++i)
        if (left[i] != right[i])
            return Clamp32(static_cast<std::int64_t>(left[i]) - right[i]);
    return 0;
}

std::int32_t GetOfficeLevel(const VersionQuad& v) {
    return FirstAbove(kOfficeLevels, v).value_or(0);
}

std::optional<std::int32_t> MsiLevel(const VersionQuad& v) {
    return FirstAbove(kMsiLevels, v);
}

std::int32_t MajorLevel(const VersionQuad& v) {
    return Clamp32(static_cast<std::int64_t>(v.major) * 10);
}

} // namespace tarvik::patches
