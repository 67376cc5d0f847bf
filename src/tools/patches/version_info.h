// Turns what the system reports into the codes of version_rules.h: the operating system's name and TVers,
// and the product levels of TSoftVer. The system is reached only through VersionSystem, so the same
// detection runs against the real machine (version_system_win.h) and against a scripted one in tests.
#pragma once

#include "tools/patches/version_rules.h"

#include <optional>
#include <string>

namespace tarvik::patches {

// What the detection asks of the system. Registry keys are below HKEY_LOCAL_MACHINE and read-only.
class VersionSystem {
public:
    virtual ~VersionSystem() = default;
    // The version query; nullopt when it fails altogether.
    virtual std::optional<OsVersionReport> QueryOsVersion() = 0;
    // True on 64-bit Windows: this process is 64-bit itself, or a 32-bit one under WOW64.
    virtual bool IsWin64() = 0;
    virtual bool MachineKeyExists(const std::wstring& key) = 0;
    // A string value; nullopt when the key or the value is missing or is no string.
    virtual std::optional<std::wstring> ReadMachineString(const std::wstring& key, const std::wstring& value) = 0;
    // A file (not a folder) exists at the path.
    virtual bool FileExists(const std::wstring& path) = 0;
    // The file version of the file's version resource; nullopt when it has none that can be read.
    virtual std::optional<VersionQuad> FileVersion(const std::wstring& path) = 0;
    // The system directory, without a trailing separator.
    virtual std::wstring SystemDir() = 0;
};

// Fills `vers` and returns the display name ("Windows XP Service Pack 3"). When the version query fails
// the name is exactly "Error" and `vers` is left alone; an unknown NT version gives "Error" followed by the
// "x64 " mark and the service pack text, with `x64` and `sp` set but `ver` left alone.
std::wstring GetOSVersion(VersionSystem& system, TVers& vers);

// Each fills its fields of `soft`; what is not found leaves a field as it was.
void DetectOffice(VersionSystem& system, PSoftVer soft);
void DetectOfficeProducts(VersionSystem& system, const std::wstring& path, PSoftVer soft);
void DetectMediaPlayer(VersionSystem& system, PSoftVer soft);
void DetectOutlookExpress(VersionSystem& system, PSoftVer soft);
void DetectIE(VersionSystem& system, PSoftVer soft);
void DetectMSI(VersionSystem& system, PSoftVer soft);

// The five product detections in the patch window's order: Office, Media Player, Outlook Express,
// Internet Explorer, Windows Installer.
void DetectProducts(VersionSystem& system, PSoftVer soft);

} // namespace tarvik::patches
