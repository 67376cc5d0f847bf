#include "tools/patches/version_info.h"

#include "scripted_system.h"

#include <gtest/gtest.h>

namespace tarvik::patches {
namespace {

using test::NtReport;
using test::ScriptedSystem;

constexpr wchar_t kOffice11Version[] = L"SOFTWARE\\Microsoft\\Office\\11.0\\Common\\ProductVersion";
constexpr wchar_t kOffice11Root[] = L"SOFTWARE\\Microsoft\\Office\\11.0\\Common\\InstallRoot";
constexpr wchar_t kOffice12Version[] = L"SOFTWARE\\Microsoft\\Office\\12.0\\Common\\ProductVersion";
constexpr wchar_t kOffice12Root[] = L"SOFTWARE\\Microsoft\\Office\\12.0\\Common\\InstallRoot";

struct Detected {
    std::wstring name;
    TVers vers;
    TSoftVer soft;
};

Detected Detect(ScriptedSystem& system) {
    Detected detected;
    detected.name = GetOSVersion(system, detected.vers);
    DetectProducts(system, &detected.soft);
    return detected;
}

TEST(VersionDetection, WindowsXpSp3) {
    ScriptedSystem system = test::WindowsXpSp3();
    const Detected d = Detect(system);
    EXPECT_EQ(d.name, L"Windows XP Service Pack 3");
    EXPECT_EQ(d.vers.ver, 2002);
    EXPECT_EQ(d.vers.x64, 32);
    EXPECT_EQ(d.vers.sp, 3);
    EXPECT_EQ(d.soft.IE, 80);
    EXPECT_EQ(d.soft.Media, 110); // the last major version that has the value wins
    EXPECT_EQ(d.soft.Outlook, 0); // "6,0,2900,5512" read, and below the Office table
    EXPECT_EQ(d.soft.MSI, 31);
    EXPECT_EQ(d.soft.Office, 0);
}

TEST(VersionDetection, Windows7x64Sp1) {
    ScriptedSystem system = test::Windows7x64Sp1();
    const Detected d = Detect(system);
    EXPECT_EQ(d.name, L"Windows 7 x64 Service Pack 1");
    EXPECT_EQ(d.vers.ver, 2009);
    EXPECT_EQ(d.vers.x64, 64);
    EXPECT_EQ(d.vers.sp, 1);
    EXPECT_EQ(d.soft.IE, 80);
    EXPECT_EQ(d.soft.Media, 120);
    EXPECT_EQ(d.soft.MSI, 45);
}

TEST(VersionDetection, Server2008R2IsNamedWindows7) {
    ScriptedSystem system = test::Server2008R2();
    const Detected d = Detect(system);
    EXPECT_EQ(d.name, L"Windows 7 x64 Service Pack 1");
    EXPECT_EQ(d.vers.ver, 2009);
    EXPECT_EQ(d.vers.x64, 64);
    EXPECT_EQ(d.vers.sp, 1);
}

TEST(VersionDetection, AFailedQueryLeavesTheCodesAndSaysError) {
    ScriptedSystem system;
    TVers vers{7, 8, 9};
    EXPECT_EQ(GetOSVersion(system, vers), L"Error");
    EXPECT_EQ(vers.ver, 7);
    EXPECT_EQ(vers.x64, 8);
    EXPECT_EQ(vers.sp, 9);
}

TEST(VersionDetection, AnUnknownNtVersionIsErrorWithTheMarksAppended) {
    ScriptedSystem system;
    system.report = NtReport(6, 2, OsVersionReport::Workstation, L"");
    TVers vers;
    EXPECT_EQ(GetOSVersion(system, vers), L"Error"); // only a 32-bit system without service pack is "Error" exactly
    EXPECT_EQ(vers.ver, 0);
    EXPECT_EQ(vers.x64, 32);

    system.win64 = true;
    system.report->servicePack = L"Service Pack 1";
    EXPECT_EQ(GetOSVersion(system, vers), L"Errorx64 Service Pack 1");
    EXPECT_EQ(vers.x64, 64);
    EXPECT_EQ(vers.sp, 1);
}

TEST(VersionDetection, TheServicePackTextIsCutAt128Characters) {
    ScriptedSystem system;
    system.report = NtReport(5, 1, OsVersionReport::Workstation, std::wstring(128, L' ') + L"Service Pack 3");
    TVers vers;
    EXPECT_EQ(GetOSVersion(system, vers), L"Windows XP " + std::wstring(128, L' '));
    EXPECT_EQ(vers.sp, 0);
}

TEST(VersionDetection, TheHighestOfficeWinsWhereBothAreInstalled) {
    ScriptedSystem system = test::WindowsXpSp3();
    system.SetValue(kOffice11Version, L"LastProduct", L"11.0.8173.0");
    system.SetValue(kOffice11Root, L"Path", L"C:\\Office11");
    system.files[L"C:\\Office11\\winword.exe"] = VersionQuad{11, 0, 8169, 0};
    system.files[L"C:\\Office11\\excel.exe"] = VersionQuad{11, 0, 8169, 0};
    system.files[L"C:\\Office11\\msaccess.exe"] = VersionQuad{11, 0, 8166, 0};
    system.files[L"C:\\Office11\\frontPg.exe"] = VersionQuad{11, 0, 6356, 0};
    system.SetValue(kOffice12Version, L"LastProduct", L"12.0.6425.1000");
    system.SetValue(kOffice12Root, L"Path", L"  C:\\Office12 ");
    system.files[L"C:\\Office12\\winword.exe"] = VersionQuad{12, 0, 6425, 1000};
    system.files[L"C:\\Office12\\excel.exe"] = VersionQuad{12, 0, 6300, 5000};
    system.files[L"C:\\Office12\\publisher.exe"] = VersionQuad{12, 0, 6300, 5000};

    const Detected d = Detect(system);
    EXPECT_EQ(d.soft.Office, 20072);
    EXPECT_EQ(d.soft.Word, 20072);
    EXPECT_EQ(d.soft.Excel, 20071);
    EXPECT_EQ(d.soft.Acess, 20033);     // only the 2003 file exists
    EXPECT_EQ(d.soft.FrontPage, 20031); // likewise
    EXPECT_EQ(d.soft.PowerPoint, 0);
    EXPECT_EQ(d.soft.Publisher, 0); // nothing detects it
}

TEST(VersionDetection, AnOfficeKeyWithoutLastProductStillDetectsTheProducts) {
    ScriptedSystem system = test::WindowsXpSp3();
    system.emptyKeys.insert(kOffice12Version);
    system.SetValue(kOffice12Root, L"Path", L"C:\\Office12");
    system.files[L"C:\\Office12\\excel.exe"] = VersionQuad{12, 0, 6214, 1000};
    // Without the ProductVersion key the install root is not looked at.
    system.SetValue(kOffice11Root, L"Path", L"C:\\Office11");
    system.files[L"C:\\Office11\\winword.exe"] = VersionQuad{11, 0, 8169, 0};

    const Detected d = Detect(system);
    EXPECT_EQ(d.soft.Office, 0);
    EXPECT_EQ(d.soft.Excel, 20071);
    EXPECT_EQ(d.soft.Word, 0);
}

TEST(VersionDetection, AProductFileWithoutVersionTakesTheVersionReadBeforeIt) {
    ScriptedSystem system = test::WindowsXpSp3();
    system.emptyKeys.insert(kOffice12Version);
    system.SetValue(kOffice12Root, L"Path", L"C:\\Office12");
    system.files[L"C:\\Office12\\winword.exe"] = std::nullopt; // first file: starts from 0.0.0.0
    system.files[L"C:\\Office12\\excel.exe"] = VersionQuad{12, 0, 6214, 1000};
    system.files[L"C:\\Office12\\powerpnt.exe"] = std::nullopt;
    system.files[L"C:\\Office12\\Vislib.dll"] = std::nullopt;

    const Detected d = Detect(system);
    EXPECT_EQ(d.soft.Word, 0);
    EXPECT_EQ(d.soft.Excel, 20071);
    EXPECT_EQ(d.soft.PowerPoint, 20071);
    EXPECT_EQ(d.soft.Visio, 20071);
}

TEST(VersionDetection, AVersionTextThatIsNoNumberLeavesItsFieldAndDetectionGoesOn) {
    ScriptedSystem system = test::WindowsXpSp3();
    system.SetValue(L"SOFTWARE\\Microsoft\\Internet Explorer", L"Version", L"eight.0.6001");
    system.SetValue(kOffice12Version, L"LastProduct", L"12.x.6425.1000");
    const Detected d = Detect(system);
    EXPECT_EQ(d.soft.IE, 0);
    EXPECT_EQ(d.soft.Office, 20072); // 12.0.6425.1000 with the bad part as 0
    EXPECT_EQ(d.soft.MSI, 31);       // detection went on past both
    EXPECT_EQ(d.soft.Media, 110);
}

TEST(VersionDetection, MsiKeepsItsValueBelowTheTableOrWithoutTheFile) {
    ScriptedSystem system = test::WindowsXpSp3();
    system.files[L"C:\\WINDOWS\\system32\\msiexec.exe"] = VersionQuad{2, 0, 2600, 2};
    TSoftVer soft;
    soft.MSI = 7;
    DetectMSI(system, &soft);
    EXPECT_EQ(soft.MSI, 7);

    system.files[L"C:\\WINDOWS\\system32\\msiexec.exe"] = std::nullopt; // no version resource: 0.0.0.0
    DetectMSI(system, &soft);
    EXPECT_EQ(soft.MSI, 7);

    system.files.clear();
    DetectMSI(system, &soft);
    EXPECT_EQ(soft.MSI, 7);
}

} // namespace
} // namespace tarvik::patches
