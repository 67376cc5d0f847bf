#include "app/update/update_name.h"

#include <gtest/gtest.h>

using namespace tarvik::app::update;

namespace {

TEST(UpdateName, OnlyPlainNamesInsideTheProgramDirectory) {
    const struct {
        std::wstring_view name;
        bool safe;
    } cases[] = {
        {L"tarvik.exe", true},
        {L"plugscan.dll", true},
        {L"fixs\\readme.txt", true},
        {L"fixs/readme.txt", true},
        {L"说明.txt", true},
        {L"a..b.txt", true},      // dots inside a name are fine
        {L"con.d\\x.txt", false}, // a device, extension or not
        {L"", false},
        {L"..\\tarvik.exe", false},
        {L"fixs\\..\\..\\x.exe", false},
        {L"../x.exe", false},
        {L"..", false},
        {L".\\x.exe", false},
        {L"C:\\Windows\\x.exe", false},
        {L"C:x.exe", false}, // drive-relative
        {L"\\Windows\\x.exe", false},
        {L"/etc/x", false},
        {L"\\\\server\\share\\x.exe", false},
        {L"\\\\?\\C:\\x.exe", false},
        {L"tarvik.exe:stream", false},
        {L"fixs\\\\x.exe", false}, // empty part
        {L"fixs\\", false},
        {L"tarvik.exe.", false}, // the system would drop the dot: another name for tarvik.exe
        {L"tarvik.exe ", false},
        {L"...", false},
        {L"a*.dll", false},
        {L"a?.dll", false},
        {L"a|b", false},
        {L"a\"b", false},
        {L"a<b", false},
        {L"a\tb", false},
        {L"NUL", false},
        {L"nul.txt", false},
        {L"Con", false},
        {L"aux .dll", false},
        {L"COM1", false},
        {L"lpt9.log", false},
        {L"CONOUT$", false},
        {L"COM10", true}, // not a device name
        {L"nullsoft.dll", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSafeUpdateName(c.name), c.safe)
            << std::wstring(c.name).size() << " chars: case index " << (&c - cases);
}

TEST(UpdateName, LocalPathUsesBackslashes) {
    EXPECT_EQ(LocalUpdatePath(L"C:\\Tarvik\\", L"fixs/readme.txt"), L"C:\\Tarvik\\fixs\\readme.txt");
    EXPECT_EQ(LocalUpdatePath(L"C:\\Tarvik\\", L"tarvik.exe"), L"C:\\Tarvik\\tarvik.exe");
}

} // namespace
