#include "common/win/registry.h"

#include <gtest/gtest.h>

#include <shlwapi.h>

#include <algorithm>

using namespace tarvik;

namespace {

constexpr wchar_t kTestKey[] = L"Software\\Tarvik\\RegistryTest";

// Removes the test's key and its parent when nothing else lives there.
void RemoveTestKey() {
    SHDeleteKeyW(HKEY_CURRENT_USER, kTestKey);
    RegDeleteKeyW(HKEY_CURRENT_USER, kTestKey);
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Tarvik");
}

TEST(RegKey, WritesReadsAndDeletesValues) {
    SHDeleteKeyW(HKEY_CURRENT_USER, kTestKey);
    EXPECT_FALSE(RegKey::Open(HKEY_CURRENT_USER, kTestKey));
    {
        RegKey key = RegKey::Create(HKEY_CURRENT_USER, kTestKey);
        ASSERT_TRUE(key);
        EXPECT_FALSE(key.ValueExists(L"name"));
        EXPECT_TRUE(key.WriteString(L"name", L"值 value"));
        const DWORD number = 7;
        RegSetValueExW(key.Handle(), L"number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number));
        const wchar_t expandable[] = L"%SystemRoot%\\x.exe";
        RegSetValueExW(key.Handle(), L"expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expandable),
                       sizeof(expandable));
    }
    RegKey key = RegKey::Open(HKEY_CURRENT_USER, kTestKey, KEY_READ | KEY_WRITE);
    ASSERT_TRUE(key);
    EXPECT_EQ(key.ReadString(L"name"), L"值 value");
    EXPECT_EQ(key.ReadString(L"expand"), L"%SystemRoot%\\x.exe"); // read as stored, not expanded
    EXPECT_EQ(key.ReadString(L"number"), std::nullopt);           // not text
    EXPECT_EQ(key.ReadString(L"missing"), std::nullopt);
    EXPECT_TRUE(key.DeleteValue(L"name"));
    EXPECT_FALSE(key.ValueExists(L"name"));
    EXPECT_FALSE(key.DeleteValue(L"name"));
    key.Close();
    RemoveTestKey();
}

TEST(RegKey, NumbersAndSubKeyNames) {
    SHDeleteKeyW(HKEY_CURRENT_USER, kTestKey);
    RegKey key = RegKey::Create(HKEY_CURRENT_USER, kTestKey);
    ASSERT_TRUE(key);
    EXPECT_TRUE(key.WriteNumber(L"number", 0xFFFFFFFEu));
    EXPECT_EQ(key.ReadNumber(L"number"), 0xFFFFFFFEu);
    EXPECT_TRUE(key.WriteNumber(L"number", 0));
    EXPECT_EQ(key.ReadNumber(L"number"), 0u);
    key.WriteString(L"text", L"1");
    EXPECT_EQ(key.ReadNumber(L"text"), std::nullopt); // a text is not a number, whatever it says
    const BYTE bytes[4] = {1, 0, 0, 0};
    RegSetValueExW(key.Handle(), L"bytes", 0, REG_BINARY, bytes, sizeof(bytes));
    EXPECT_EQ(key.ReadNumber(L"bytes"), std::nullopt);
    const ULONGLONG wide = 1;
    RegSetValueExW(key.Handle(), L"qword", 0, REG_QWORD, reinterpret_cast<const BYTE*>(&wide), sizeof(wide));
    EXPECT_EQ(key.ReadNumber(L"qword"), std::nullopt);
    EXPECT_EQ(key.ReadNumber(L"missing"), std::nullopt);

    EXPECT_TRUE(key.SubKeyNames().empty());
    for (const wchar_t* name : {L"first", L"第二", L"third\\nested"})
        RegKey::Create(HKEY_CURRENT_USER, std::wstring(kTestKey) + L"\\" + name);
    std::vector<std::wstring> names = key.SubKeyNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"first", L"third", L"第二"}));
    EXPECT_TRUE(RegKey().SubKeyNames().empty());
    EXPECT_FALSE(RegKey().WriteNumber(L"x", 1));
    key.Close();
    RemoveTestKey();
}

TEST(RegKey, RootsOfTheLocationText) {
    EXPECT_EQ(RootKey(RegRoot::LocalMachine), HKEY_LOCAL_MACHINE);
    EXPECT_EQ(RootKey(RegRoot::ClassesRoot), HKEY_CLASSES_ROOT);
    EXPECT_EQ(RootKey(RegRoot::CurrentUser), HKEY_CURRENT_USER);
    EXPECT_EQ(RootKey(RegRoot::None), nullptr);
    EXPECT_FALSE(RegKey::Open(RootKey(RegRoot::None), L"Software"));
}

} // namespace
