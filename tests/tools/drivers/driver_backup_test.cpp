// The driver backup against a real registry and real folders under Wine: class and instance keys, an INF file
// and driver files that the tests plant in the prefix's system folders and remove again.
#include "tools/drivers/driver_backup.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <set>
#include <string>

using namespace tarvik::drivers;
using tarvik::test::Exists;
using tarvik::test::TempDir;

namespace {

const std::wstring kClassPath = L"SYSTEM\\CurrentControlSet\\Control\\Class\\";
const std::wstring kClassA = L"{7a2b1c00-7a2b-4c00-9a00-00000000aaaa}";
const std::wstring kClassB = L"{7a2b1c00-7a2b-4c00-9a00-00000000bbbb}";
const std::wstring kClassEmpty = L"{7a2b1c00-7a2b-4c00-9a00-00000000eeee}";
const std::wstring kInfName = L"tarvik_test_serial.inf";

struct Value {
    const wchar_t* name;
    const wchar_t* text;
};

void WriteKey(const std::wstring& path, std::initializer_list<Value> values) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS)
        << path;
    for (const auto& value : values)
        RegSetValueExW(key, value.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text),
                       static_cast<DWORD>((wcslen(value.text) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

std::wstring WindowsFolder() {
    wchar_t buffer[MAX_PATH] = {};
    GetWindowsDirectoryW(buffer, MAX_PATH);
    return buffer;
}

std::wstring SystemFolder() {
    wchar_t buffer[MAX_PATH] = {};
    GetSystemDirectoryW(buffer, MAX_PATH);
    return buffer;
}

// The names of a folder's files as the file system spells them.
std::set<std::wstring> FileNamesIn(const std::wstring& folder) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            names.insert(entry.cFileName);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return names;
}

// Files (and the folders they needed) planted in the prefix's system folders, removed in reverse order.
class Planted {
public:
    ~Planted() {
        for (auto it = files_.rbegin(); it != files_.rend(); ++it)
            DeleteFileW(it->c_str());
        for (auto it = folders_.rbegin(); it != folders_.rend(); ++it)
            RemoveDirectoryW(it->c_str());
    }
    void Folder(const std::wstring& path) {
        if (!Exists(path) && CreateDirectoryW(path.c_str(), nullptr))
            folders_.push_back(path);
    }
    std::wstring File(const std::wstring& folder, const std::wstring& name, const std::string& content) {
        Folder(folder);
        const std::wstring path = folder + L"\\" + name;
        TempDir::WriteFile(path, content);
        files_.push_back(path);
        return path;
    }

private:
    std::vector<std::wstring> files_;
    std::vector<std::wstring> folders_;
};

class DriverBackup : public testing::Test {
protected:
    void SetUp() override {
        RemoveClasses();
        WriteKey(kClassPath + kClassA, {{L"", L"Tarvik 测试类"}});
        WriteKey(kClassPath + kClassA + L"\\0000", {{L"DriverDesc", L"Tarvik USB/Serial Adapter"},
                                                    {L"ProviderName", L"Tarvik Devices"},
                                                    {L"InfPath", kInfName.c_str()}});
        WriteKey(kClassPath + kClassA + L"\\0001",
                 {{L"DriverDesc", L"Tarvik Inbox Device"}, {L"ProviderName", L"Microsoft"}});
        WriteKey(kClassPath + kClassA + L"\\0002", {{L"DriverDesc", L"Tarvik Unknown Provider"}});
        WriteKey(kClassPath + kClassA + L"\\0003",
                 {{L"DriverDesc", L"Tarvik Twin"}, {L"ProviderName", L"Tarvik Devices"}, {L"InfPath", L"..\\win.ini"}});
        WriteKey(kClassPath + kClassA + L"\\0004", {{L"ProviderName", L"Tarvik Devices"}});
        WriteKey(kClassPath + kClassA + L"\\Properties",
                 {{L"DriverDesc", L"Tarvik Properties"}, {L"ProviderName", L"Tarvik Devices"}});
        WriteKey(kClassPath + kClassB, {});
        WriteKey(kClassPath + kClassB + L"\\0000",
                 {{L"DriverDesc", L"Tarvik Twin"}, {L"ProviderName", L"Other Vendor"}});
        WriteKey(kClassPath + kClassB + L"\\0001",
                 {{L"DriverDesc", L"Tarvik Lower Case"}, {L"ProviderName", L"microsoft"}});
        WriteKey(kClassPath + kClassEmpty, {{L"", L"Tarvik 空类"}});
    }
    void TearDown() override { RemoveClasses(); }
    static void RemoveClasses() {
        for (const auto& name : {kClassA, kClassB, kClassEmpty}) {
            RegDeleteTreeW(HKEY_LOCAL_MACHINE, (kClassPath + name).c_str());
            RegDeleteKeyW(HKEY_LOCAL_MACHINE, (kClassPath + name).c_str());
        }
    }

    // The test's rows among everything the prefix lists: those whose caption starts with "Tarvik ".
    static std::vector<TDriverRow> OurRows(bool otherThanMicrosoftOnly) {
        std::vector<TDriverRow> rows = ListDriverDevices(otherThanMicrosoftOnly);
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [](const TDriverRow& row) { return row.caption.rfind(L"Tarvik ", 0) != 0; }),
                   rows.end());
        return rows;
    }

    static std::set<std::wstring> Captions(const std::vector<TDriverRow>& rows) {
        std::set<std::wstring> captions;
        for (const auto& row : rows)
            captions.insert(row.caption);
        return captions;
    }

    // The INF file and the driver files of the device 0000 of class A.
    void PlantDriver(Planted& planted) {
        planted.File(SystemFolder() + L"\\drivers", L"TarvikFoo.sys", "driver");
        planted.File(WindowsFolder() + L"\\help", L"TarvikFoo.HLP", "help");
        infPath_ = planted.File(WindowsFolder() + L"\\inf", kInfName,
                                "[Version]\r\nSignature=\"$Windows NT$\"\r\n"
                                "[SourceDisksFiles]\r\n"
                                "tarvikfoo.sys = 1\r\n"
                                "TARVIKFOO.hlp = 1 ; help\r\n"
                                "tarvikabsent.dll = 1\r\n"
                                "..\\win.ini = 1\r\n"
                                "drivers\\TarvikFoo.sys = 1\r\n"
                                "C:TarvikFoo.sys = 1\r\n"
                                "[SourceDisksFiles.amd64]\r\n"
                                "TarvikFoo.HLP = 1\r\n");
    }

    std::wstring infPath_;
    TempDir temp_;
};

TEST_F(DriverBackup, ListsNonMicrosoftDevicesOncePerDescription) {
    const auto rows = OurRows(true);
    EXPECT_EQ(Captions(rows),
              (std::set<std::wstring>{L"Tarvik USB/Serial Adapter", L"Tarvik Twin", L"Tarvik Lower Case"}));
    EXPECT_EQ(
        std::count_if(rows.begin(), rows.end(), [](const TDriverRow& row) { return row.caption == L"Tarvik Twin"; }),
        1);
    const auto serial = std::find_if(rows.begin(), rows.end(),
                                     [](const TDriverRow& row) { return row.caption == L"Tarvik USB/Serial Adapter"; });
    ASSERT_NE(serial, rows.end());
    EXPECT_EQ(serial->classDescription, L"Tarvik 测试类");
    EXPECT_EQ(serial->keyPath, L"\\" + kClassPath + kClassA + L"\\0000");
}

TEST_F(DriverBackup, WithoutTheFlagMicrosoftAndMissingProvidersAreListed) {
    EXPECT_EQ(Captions(OurRows(false)),
              (std::set<std::wstring>{L"Tarvik USB/Serial Adapter", L"Tarvik Inbox Device", L"Tarvik Unknown Provider",
                                      L"Tarvik Twin", L"Tarvik Lower Case"}));
}

TEST_F(DriverBackup, RegistryReadsGiveDefaultsForWhatIsMissing) {
    const std::wstring device = L"\\" + kClassPath + kClassA + L"\\0000";
    EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, device, L"DriverDesc", L"-"), L"Tarvik USB/Serial Adapter");
    EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, kClassPath + kClassA + L"\\0002", L"ProviderName", L"Microsoft"),
              L"Microsoft");
    EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, device + L"\\Missing", L"DriverDesc", L"-"), L"-");
    const auto names = GetSubKeyNames(HKEY_LOCAL_MACHINE, L"\\" + kClassPath + kClassA);
    EXPECT_EQ(std::set<std::wstring>(names.begin(), names.end()),
              (std::set<std::wstring>{L"0000", L"0001", L"0002", L"0003", L"0004", L"Properties"}));
    EXPECT_TRUE(GetSubKeyNames(HKEY_LOCAL_MACHINE, kClassPath + kClassEmpty).empty());
    EXPECT_EQ(GetInfPath(device), WindowsFolder() + L"\\inf\\" + kInfName);
}

TEST_F(DriverBackup, FindFileInDirGivesTheOnDiskSpelling) {
    Planted planted;
    planted.File(temp_.Path(), L"MiXeD.Sys", "x");
    CreateDirectoryW((temp_ / L"folder.sys").c_str(), nullptr);
    EXPECT_EQ(FindFileInDir(temp_.Path(), L"mixed.sys"), temp_ / L"MiXeD.Sys");
    EXPECT_EQ(FindFileInDir(temp_.Path() + L"\\", L"MIXED.SYS"), temp_ / L"MiXeD.Sys");
    EXPECT_EQ(FindFileInDir(temp_.Path(), L"absent.sys"), std::nullopt);
    EXPECT_EQ(FindFileInDir(temp_.Path(), L"folder.sys"), std::nullopt);
    EXPECT_EQ(FindFileInDir(temp_.Path(), L"*.sys"), std::nullopt);
    EXPECT_EQ(FindFileInDir(temp_ / L"no such folder", L"mixed.sys"), std::nullopt);
}

TEST_F(DriverBackup, CollectsTheListedFilesFromTheirFoldersAndTheInfItself) {
    Planted planted;
    PlantDriver(planted);
    const std::vector<std::wstring> expected = {SystemFolder() + L"\\drivers\\TarvikFoo.sys",
                                                WindowsFolder() + L"\\help\\TarvikFoo.HLP", infPath_};
    EXPECT_EQ(CollectDriverFiles(L"\\" + kClassPath + kClassA + L"\\0000"), expected);
}

TEST_F(DriverBackup, AnInfPathOutsideTheInfFolderOrAMissingInfGivesNoFiles) {
    Planted planted;
    PlantDriver(planted);
    EXPECT_TRUE(CollectDriverFiles(L"\\" + kClassPath + kClassA + L"\\0003").empty());
    EXPECT_TRUE(CollectDriverFiles(L"\\" + kClassPath + kClassA + L"\\0001").empty());
}

TEST_F(DriverBackup, AnInfThatCannotBeReadStillCopiesItsName) {
    // The device names an INF file that is not there: nothing is found, only the INF path is listed.
    EXPECT_EQ(CollectDriverFiles(L"\\" + kClassPath + kClassA + L"\\0000"),
              std::vector<std::wstring>{WindowsFolder() + L"\\inf\\" + kInfName});
}

TEST_F(DriverBackup, CopiesIntoAFolderNamedAfterTheDeviceUnderTheOnDiskNames) {
    Planted planted;
    PlantDriver(planted);
    const std::wstring backup = temp_ / L"backup";
    ASSERT_TRUE(CreateDirectoryW(backup.c_str(), nullptr));
    // A file from an earlier backup is replaced.
    const std::wstring device = backup + L"\\Tarvik USBSerial Adapter";
    ASSERT_TRUE(CreateDirectoryW(device.c_str(), nullptr));
    TempDir::WriteFile(device + L"\\TarvikFoo.sys", "old");

    int calls = 0;
    const auto files = CollectDriverFiles(L"\\" + kClassPath + kClassA + L"\\0000");
    EXPECT_TRUE(CopyDriverFiles(L"Tarvik USB/Serial Adapter", backup, files, [&] { ++calls; }));
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(FileNamesIn(device), (std::set<std::wstring>{L"TarvikFoo.sys", L"TarvikFoo.HLP", kInfName}));
    EXPECT_EQ(TempDir::ReadFile(device + L"\\TarvikFoo.sys"), "driver");
    EXPECT_EQ(TempDir::ReadFile(device + L"\\TarvikFoo.HLP"), "help");
    EXPECT_EQ(TempDir::ReadFile(device + L"\\" + kInfName), TempDir::ReadFile(infPath_));
}

TEST_F(DriverBackup, ADriveRootTakesDeviceFoldersDirectlyBelowIt) {
    Planted planted;
    const std::wstring source = planted.File(temp_.Path(), L"root.sys", "root");
    const std::wstring description = L"Tarvik Root Test " + std::to_wstring(GetCurrentProcessId());
    const std::wstring root = WindowsFolder().substr(0, 3);
    const std::wstring device = root + description;
    EXPECT_TRUE(CopyDriverFiles(description, root, {source}));
    EXPECT_EQ(TempDir::ReadFile(device + L"\\root.sys"), "root");
    DeleteFileW((device + L"\\root.sys").c_str());
    EXPECT_TRUE(RemoveDirectoryW(device.c_str()));
}

TEST_F(DriverBackup, ReservedAndEmptyDescriptionsGetSafeFolders) {
    Planted planted;
    const std::wstring source = planted.File(temp_.Path(), L"a.sys", "a");
    const std::wstring backup = temp_ / L"backup";
    ASSERT_TRUE(CreateDirectoryW(backup.c_str(), nullptr));
    EXPECT_TRUE(CopyDriverFiles(L"CON", backup, {source}));
    EXPECT_TRUE(CopyDriverFiles(L"../..", backup, {source}));
    EXPECT_EQ(TempDir::ReadFile(backup + L"\\_CON\\a.sys"), "a");
    EXPECT_EQ(TempDir::ReadFile(backup + L"\\" + std::wstring(kUnnamedDeviceFolder) + L"\\a.sys"), "a");
    // Nothing went above the backup folder.
    const std::wstring aboveTemp = temp_.Path().substr(0, temp_.Path().rfind(L'\\'));
    EXPECT_FALSE(Exists(aboveTemp + L"\\a.sys"));
}

TEST_F(DriverBackup, AFolderThatCannotBeCreatedFailsWithoutCopying) {
    Planted planted;
    const std::wstring source = planted.File(temp_.Path(), L"a.sys", "a");
    int calls = 0;
    EXPECT_FALSE(CopyDriverFiles(L"Device", temp_ / L"missing\\deeper", {source}, [&] { ++calls; }));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(Exists(temp_ / L"missing"));
}

TEST_F(DriverBackup, AFileThatDoesNotCopyIsSkipped) {
    Planted planted;
    const std::wstring source = planted.File(temp_.Path(), L"there.sys", "there");
    const std::wstring backup = temp_ / L"backup";
    ASSERT_TRUE(CreateDirectoryW(backup.c_str(), nullptr));
    EXPECT_TRUE(CopyDriverFiles(L"Device", backup, {temp_ / L"gone.sys", source}));
    EXPECT_EQ(FileNamesIn(backup + L"\\Device"), std::set<std::wstring>{L"there.sys"});
}

} // namespace
