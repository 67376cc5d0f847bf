// What the driver backup's tests plant in the prefix: device class and instance keys, an INF file and driver
// files in the system's folders, all removed again when the test ends.
#pragma once

#include "common/win/registry.h"
#include "temp_dir.h"
#include "tools/drivers/driver_backup.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace tarvik::test {

using drivers::TDriverRow;

inline const std::wstring kClassPath = L"SYSTEM\\CurrentControlSet\\Control\\Class\\";
inline const std::wstring kClassA = L"{7a2b1c00-7a2b-4c00-9a00-00000000aaaa}";
inline const std::wstring kClassB = L"{7a2b1c00-7a2b-4c00-9a00-00000000bbbb}";
inline const std::wstring kClassEmpty = L"{7a2b1c00-7a2b-4c00-9a00-00000000eeee}";
inline const std::wstring kInfName = L"tarvik_test_serial.inf";

struct Value {
    const wchar_t* name;
    const wchar_t* text;
};

inline void WriteKey(const std::wstring& path, std::initializer_list<Value> values) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS)
        << path;
    for (const auto& value : values)
        RegSetValueExW(key, value.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text),
                       static_cast<DWORD>((wcslen(value.text) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

inline std::wstring WindowsFolder() {
    wchar_t buffer[MAX_PATH] = {};
    GetWindowsDirectoryW(buffer, MAX_PATH);
    return buffer;
}

inline std::wstring SystemFolder() {
    wchar_t buffer[MAX_PATH] = {};
    GetSystemDirectoryW(buffer, MAX_PATH);
    return buffer;
}

// The names of a folder's files as the file system spells them.
inline std::set<std::wstring> FileNamesIn(const std::wstring& folder) {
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

class DriverFixture : public testing::Test {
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
            DeleteKeyTree(HKEY_LOCAL_MACHINE, kClassPath.substr(0, kClassPath.size() - 1), name);
        }
    }

    // The test's rows among everything the prefix lists: those whose caption starts with "Tarvik ".
    static std::vector<TDriverRow> OurRows(bool otherThanMicrosoftOnly) {
        std::vector<TDriverRow> rows = drivers::ListDriverDevices(otherThanMicrosoftOnly);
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

} // namespace tarvik::test
