// Where the backup looks for each file, which INF path it reads, and the folder each device is copied into.
#include "tools/drivers/backup_rules.h"

#include <gtest/gtest.h>

using namespace tarvik::drivers;

namespace {

const SystemFolders kFolders{L"C:\\WINDOWS\\system32", L"C:\\WINDOWS"};

TEST(SearchFolderFor, FollowsTheExtensionTableWhateverTheCase) {
    const struct {
        std::wstring_view file;
        std::wstring_view folder;
    } cases[] = {
        {L"foo.sys", L"C:\\WINDOWS\\system32\\drivers\\"},
        {L"FOO.SYS", L"C:\\WINDOWS\\system32\\drivers\\"},
        {L"Foo.HLP", L"C:\\WINDOWS\\help\\"},
        {L"guide.chm", L"C:\\WINDOWS\\help\\"},
        {L"setup.exe", L"C:\\WINDOWS\\system32\\"},
        {L"Co.Installer.DLL", L"C:\\WINDOWS\\system32\\"},
        {L"srgb.icm", L"C:\\WINDOWS\\system32\\spool\\drivers\\color\\"},
        {L"oem1.INF", L"C:\\WINDOWS\\inf\\"},
        {L"wall.tvp", L"C:\\WINDOWS\\nview\\"},
        {L"driver.cat", L"C:\\WINDOWS\\system32\\"},
        {L"noextension", L"C:\\WINDOWS\\system32\\"},
        {L"trick.sys.bak", L"C:\\WINDOWS\\system32\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchFolderFor(c.file, kFolders), c.folder) << std::wstring(c.file);
}

TEST(InfPathFor, TakesOnlyAPlainFileNameFromTheRegistry) {
    EXPECT_EQ(InfPathFor(L"C:\\WINDOWS", L"oem12.inf"), L"C:\\WINDOWS\\inf\\oem12.inf");
    for (const std::wstring_view value :
         {L"", L"..\\..\\boot.ini", L"C:\\secret.txt", L"sub\\oem.inf", L"..", L"\\\\server\\share\\x.inf"})
        EXPECT_EQ(InfPathFor(L"C:\\WINDOWS", value), L"") << std::wstring(value);
}

TEST(DeviceFolderName, KeepsWhatAFolderNameCanHoldAndNothingThatLeavesTheBackupFolder) {
    const struct {
        std::wstring_view description;
        std::wstring_view folder;
    } cases[] = {
        // Characters a folder name cannot hold, end blanks and the end dots Windows would drop.
        {L"USB/Serial Adapter", L"USBSerial Adapter"},
        {L"  Realtek PCIe GBE  ", L"Realtek PCIe GBE"},
        {L"A\\B*C:D?E\"F<G>H|I", L"ABCDEFGHI"},
        {L"声卡 <High Definition>", L"声卡 High Definition"},
        {L"Tab\there", L"Tabhere"},
        {L"Acme Inc.", L"Acme Inc"},
        {L"Name . . ", L"Name"},
        // Nothing left, or only what names the folder itself or its parent.
        {L"", kUnnamedDeviceFolder},
        {L"   ", kUnnamedDeviceFolder},
        {L".", kUnnamedDeviceFolder},
        {L"..", kUnnamedDeviceFolder},
        {L"...", kUnnamedDeviceFolder},
        {L"/\\:*?", kUnnamedDeviceFolder},
        {L"../..", kUnnamedDeviceFolder},
        // Device names Windows reserves, also once the dropped characters are gone.
        {L"CON", L"_CON"},
        {L"nul", L"_nul"},
        {L"COM1", L"_COM1"},
        {L"LPT3.", L"_LPT3"},
        {L"Aux.Device", L"_Aux.Device"},
        {L"C:ON", L"_CON"},
        {L"COM10", L"COM10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceFolderName(c.description), c.folder) << std::wstring(c.description);
}

TEST(BackupFolders, DefaultAndDeviceFoldersHaveOneBackslashBetweenTheParts) {
    EXPECT_EQ(DefaultBackupFolder(L"C:\\Tarvik\\"), L"C:\\Tarvik\\drivers");
    EXPECT_EQ(DefaultBackupFolder(L"C:\\Tarvik"), L"C:\\Tarvik\\drivers");
    EXPECT_EQ(BelowFolder(L"D:\\", L"USBSerial Adapter"), L"D:\\USBSerial Adapter");
    EXPECT_EQ(BelowFolder(L"D:\\backup", L"USBSerial Adapter"), L"D:\\backup\\USBSerial Adapter");
}

TEST(MissingFolderQuestion, NamesTheFolderOnTheFirstLine) {
    EXPECT_EQ(MissingFolderQuestion(L"D:\\备份"), L"目录D:\\备份不存在\r\n是否创建?");
}

} // namespace
