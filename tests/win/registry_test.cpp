#include "common/win/registry.h"

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

constexpr wchar_t kTestKey[] = L"Software\\Tarvik\\RegistryTest";

TEST(RegKey, WritesReadsAndDeletesValues) {
    RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey);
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
    RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey);
}

TEST(RegKey, ListsTheDirectSubkeysInOrder) {
    RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey);
    for (const wchar_t* name : {L"b", L"a\\deeper", L"补丁", L"c"})
        RegKey::Create(HKEY_CURRENT_USER, std::wstring(kTestKey) + L"\\" + name);
    const RegKey key = RegKey::Open(HKEY_CURRENT_USER, kTestKey);
    EXPECT_EQ(key.SubkeyNames(), (std::vector<std::wstring>{L"a", L"b", L"c", L"补丁"}));
    EXPECT_TRUE(RegKey::Open(HKEY_CURRENT_USER, std::wstring(kTestKey) + L"\\b").SubkeyNames().empty());
    EXPECT_TRUE(RegKey().SubkeyNames().empty());
    RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey);
}

TEST(RegKey, RootsOfTheLocationText) {
    EXPECT_EQ(RootKey(RegRoot::LocalMachine), HKEY_LOCAL_MACHINE);
    EXPECT_EQ(RootKey(RegRoot::ClassesRoot), HKEY_CLASSES_ROOT);
    EXPECT_EQ(RootKey(RegRoot::CurrentUser), HKEY_CURRENT_USER);
    EXPECT_EQ(RootKey(RegRoot::None), nullptr);
    EXPECT_FALSE(RegKey::Open(RootKey(RegRoot::None), L"Software"));
}

} // namespace
