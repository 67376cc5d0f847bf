#include "tools/patches/version_rules.h"

#include <gtest/gtest.h>

namespace tarvik::patches {
namespace {

TEST(SplitVersion, ReadsDottedAndCommaTextsAndKeepsGoingPastBadParts) {
    const struct {
        std::wstring text;
        VersionQuad expected;
    } cases[] = {
        {L"12.0.6425.1000", {12, 0, 6425, 1000}},
        {L"6,0,2900,5512", {6, 0, 2900, 5512}},    // no dot: split at commas
        {L"6, 0, 2900, 5512", {6, 0, 2900, 5512}}, // blanks around the parts
        {L"8.0", {8, 0, 0, 0}},
        {L"1.2.3.4.5.6", {1, 2, 3, 4}}, // parts after the fourth are ignored
        {L"", {0, 0, 0, 0}},
        {L"..7", {0, 0, 7, 0}},                 // empty parts leave 0
        {L"11.0.x5721.5145", {11, 0, 0, 5145}}, // a part that is no number leaves 0, the rest is read
        {L"abc", {0, 0, 0, 0}},
        {L"9.11.9600.99999999999", {9, 11, 9600, 0}}, // does not fit 32 bits
        {L"-1.2", {-1, 2, 0, 0}},
        {L"7.٣.0.0", {7, 0, 0, 0}}, // digits of other scripts are no decimal number here
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitVersion(c.text, L'.'), c.expected) << std::string(c.text.begin(), c.text.end());
}

TEST(CompareVersion, GivesTheFirstDifferenceAndNeverOverflows) {
    EXPECT_EQ(CompareVersion({12, 0, 6400, 1}, {12, 0, 6400, 0}), 1);
    EXPECT_EQ(CompareVersion({11, 9, 9999, 9999}, {12, 0, 0, 0}), -1);
    EXPECT_EQ(CompareVersion({9, 0, 0, 2200}, {9, 0, 0, 6600}), -4400);
    EXPECT_EQ(CompareVersion({1, 2, 3, 4}, {1, 2, 3, 4}), 0);
    EXPECT_GT(CompareVersion({2147483647, 0, 0, 0}, {-2147483647 - 1, 0, 0, 0}), 0);
    EXPECT_LT(CompareVersion({-2147483647 - 1, 0, 0, 0}, {1, 0, 0, 0}), 0);
}

TEST(GetOfficeLevel, TakesTheFirstThresholdStrictlyBelow) {
    const struct {
        VersionQuad version;
        std::int32_t level;
    } cases[] = {
        {{12, 0, 6400, 0}, 20071}, // equal to a threshold: the next row
        {{12, 0, 6400, 1}, 20072}, {{12, 0, 6425, 1000}, 20072}, {{12, 0, 6200, 0}, 20070}, {{12, 0, 0, 1}, 20070},
        {{12, 0, 0, 0}, 20033},    {{11, 0, 8173, 0}, 20033},    {{11, 0, 6568, 0}, 20032}, {{11, 0, 6255, 0}, 20031},
        {{11, 0, 5614, 0}, 20030}, {{10, 0, 6626, 0}, 20023},    {{10, 0, 4330, 0}, 20022}, {{10, 0, 3506, 0}, 20021},
        {{10, 0, 2627, 1}, 20020}, {{9, 0, 0, 6926}, 20003}, // Office 2000: the service pack is in the fourth number
        {{9, 0, 0, 4527}, 20002},  {{9, 0, 0, 3821}, 20001},     {{9, 0, 0, 2720}, 20001},  {{9, 0, 0, 2200}, 20000},
        {{9, 0, 0, 0}, 19970},     {{8, 0, 0, 1}, 19970},        {{8, 0, 0, 0}, 0},         {{7, 0, 0, 0}, 0},
        {{6, 0, 2900, 5512}, 0}, // Outlook Express 6
        {{0, 0, 0, 0}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetOfficeLevel(c.version), c.level)
            << c.version.major << "." << c.version.minor << "." << c.version.release << "." << c.version.build;
}

TEST(MsiLevel, NamesTheInstallerVersionOrLeavesTheField) {
    EXPECT_EQ(MsiLevel({3, 1, 4000, 2435}), 31);
    EXPECT_EQ(MsiLevel({4, 5, 6001, 22308}), 45);
    EXPECT_EQ(MsiLevel({4, 5, 0, 0}), 40);
    EXPECT_EQ(MsiLevel({4, 0, 6001, 0}), 40);
    EXPECT_EQ(MsiLevel({3, 5, 0, 1}), 35);
    EXPECT_EQ(MsiLevel({3, 0, 3790, 2180}), 30);
    EXPECT_EQ(MsiLevel({5, 0, 7601, 17514}), 45);
    EXPECT_EQ(MsiLevel({3, 0, 0, 0}), std::nullopt);
    EXPECT_EQ(MsiLevel({2, 0, 2600, 2}), std::nullopt);
}

TEST(MajorLevel, IsTheMajorTimesTen) {
    EXPECT_EQ(MajorLevel({11, 0, 5721, 5145}), 110);
    EXPECT_EQ(MajorLevel({8, 0, 6001, 18702}), 80);
    EXPECT_EQ(MajorLevel({0, 0, 0, 0}), 0);
    EXPECT_EQ(MajorLevel({2000000000, 0, 0, 0}), 2147483647); // a planted value does not overflow
}

TEST(GetSPNumber, FindsTheFirstServicePackOneToSix) {
    EXPECT_EQ(GetSPNumber(L"Service Pack 3"), 3);
    EXPECT_EQ(GetSPNumber(L"service pack 2, v.3264"), 2);
    EXPECT_EQ(GetSPNumber(L"SERVICE PACK 6a"), 6);
    EXPECT_EQ(GetSPNumber(L""), 0);
    EXPECT_EQ(GetSPNumber(L"Service Pack 7"), 0);
    EXPECT_EQ(GetSPNumber(L"ServicePack 1"), 0);
    // Searched in the order 1 to 6: "Service Pack 10" holds "SERVICE PACK 1".
    EXPECT_EQ(GetSPNumber(L"Service Pack 10"), 1);
    EXPECT_EQ(GetSPNumber(L"Service Pack 5 with Service Pack 2"), 2);
}

TEST(NameOperatingSystem, FollowsTheSystemTableFromTheTop) {
    using R = OsVersionReport;
    const struct {
        std::uint32_t platform, major, minor;
        std::uint8_t productType;
        std::wstring servicePack;
        std::wstring name;
        std::optional<std::int32_t> ver;
    } cases[] = {
        {R::Win32s, 3, 10, R::Unknown, L"", L"Microsoft Win32s", std::nullopt},
        {R::Windows9x, 4, 0, R::Unknown, L" C", L"Windows 95 R2", std::nullopt},
        {R::Windows9x, 4, 0, R::Unknown, L" B", L"Windows 95 ", std::nullopt},
        {R::Windows9x, 4, 10, R::Unknown, L" A", L"Windows 98 SE", std::nullopt},
        {R::Windows9x, 4, 10, R::Unknown, L"", L"Windows 98 ", std::nullopt},
        {R::Windows9x, 4, 90, R::Unknown, L"", L"Windows Me", std::nullopt},
        {R::Windows9x, 5, 0, R::Unknown, L"", L"Error", std::nullopt},
        {R::WindowsNT, 3, 51, R::Workstation, L"", L"Windows NT ", 2001},
        {R::WindowsNT, 4, 0, R::Server, L"Service Pack 6", L"Windows NT ", 2001},
        {R::WindowsNT, 5, 0, R::Workstation, L"", L"Windows 2000 ", 2000},
        {R::WindowsNT, 5, 1, R::Workstation, L"", L"Windows XP ", 2002},
        {R::WindowsNT, 5, 2, R::Server, L"", L"Windows 2003 ", 2003},
        {R::WindowsNT, 6, 1, R::Workstation, L"", L"Windows 7 ", 2009},
        {R::WindowsNT, 6, 1, R::Server, L"", L"Windows 7 ", 2009}, // Server 2008 R2
        {R::WindowsNT, 6, 1, R::DomainController, L"", L"Windows 7 ", 2009},
        {R::WindowsNT, 6, 0, R::Server, L"", L"Windows 2008 ", 2008},
        {R::WindowsNT, 6, 0, R::Workstation, L"", L"Windows Vista ", 2007},
        {R::WindowsNT, 6, 0, R::DomainController, L"", L"Error", std::nullopt},
        {R::WindowsNT, 6, 0, R::Unknown, L"", L"Error", std::nullopt}, // only the basic query answered
        {R::WindowsNT, 6, 2, R::Workstation, L"", L"Error", std::nullopt},
        {R::WindowsNT, 5, 3, R::Workstation, L"", L"Error", std::nullopt},
        {3, 10, 0, R::Unknown, L"", L"Unknown", std::nullopt},
    };
    for (const auto& c : cases) {
        OsVersionReport report;
        report.platform = c.platform;
        report.major = c.major;
        report.minor = c.minor;
        report.productType = c.productType;
        report.servicePack = c.servicePack;
        const OsNaming naming = NameOperatingSystem(report);
        EXPECT_EQ(naming.name, c.name) << c.major << "." << c.minor;
        EXPECT_EQ(naming.ver, c.ver) << c.major << "." << c.minor;
    }
}

} // namespace
} // namespace tarvik::patches
