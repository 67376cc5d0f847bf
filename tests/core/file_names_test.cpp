#include "common/file_names.h"

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

TEST(FileNames, ReservedDeviceNamesInEveryDisguise) {
    const struct {
        std::wstring_view name;
        bool reserved;
    } cases[] = {
        {L"CON", true},     {L"nul", true},       {L"Aux", true},      {L"PRN", true},      {L"COM1", true},
        {L"lpt9", true},    {L"COM\u00B9", true}, {L"nul.txt", true},  {L"CON .log", true}, {L"AUX  ", true},
        {L"COM0", false},   {L"COM10", false},    {L"CONSOLE", false}, {L"NULL", false},    {L"_CON", false},
        {L"my nul", false}, {L"LPT", false},      {L"", false},        {L".nul", false},    {L"con\u00E9", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsReservedDeviceName(c.name), c.reserved) << std::wstring(c.name);
}

TEST(FileNames, PlainNamesStayInTheirFolder) {
    const struct {
        std::wstring_view name;
        bool plain;
    } cases[] = {
        {L"foo.sys", true},      {L"Foo Bar.HLP", true}, {L"病毒.dll", true},
        {L".hidden", true},      {L"a.b.c", true},       {L"", false},
        {L".", false},           {L"..", false},         {L"..\\x.sys", false},
        {L"a..b", false},        {L"sub\\x.sys", false}, {L"sub/x.sys", false},
        {L"C:x.sys", false},     {L"C:\\x.sys", false},  {L"x.sys:stream", false},
        {L"*.sys", false},       {L"x?.sys", false},     {L"\"x\".sys", false},
        {L"a<b", false},         {L"a|b", false},        {L"tab\there", false},
        {L"line\nbreak", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPlainFileName(c.name), c.plain) << std::wstring(c.name);
}

TEST(FileNames, FileNameOfAndTrailingBackslash) {
    EXPECT_EQ(FileNameOf(L"C:\\WINDOWS\\inf\\oem3.inf"), L"oem3.inf");
    EXPECT_EQ(FileNameOf(L"oem3.inf"), L"oem3.inf");
    EXPECT_EQ(FileNameOf(L"C:\\dir\\"), L"");
    EXPECT_EQ(WithTrailingBackslash(L"D:"), L"D:\\");
    EXPECT_EQ(WithTrailingBackslash(L"D:\\"), L"D:\\");
    EXPECT_EQ(WithTrailingBackslash(L""), L"\\");
}

TEST(FileNames, ExtendedLengthPathOnlyForLongDrivePaths) {
    const std::wstring longTail(260, L'x');
    const struct {
        std::wstring path;
        std::wstring expected;
    } cases[] = {
        {L"C:\\short.txt", L"C:\\short.txt"},
        {L"C:\\" + std::wstring(256, L'a'), L"C:\\" + std::wstring(256, L'a')}, // 259 characters
        {L"C:\\" + std::wstring(257, L'a'), L"\\\\?\\C:\\" + std::wstring(257, L'a')},
        {L"d:\\" + longTail, L"\\\\?\\d:\\" + longTail},
        {L"\\\\server\\share\\" + longTail, L"\\\\server\\share\\" + longTail},
        {L"\\\\?\\C:\\" + longTail, L"\\\\?\\C:\\" + longTail},
        {L"relative\\" + longTail, L"relative\\" + longTail},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtendedLengthPath(c.path), c.expected) << c.path.size();
}

} // namespace
