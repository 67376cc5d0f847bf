#include "common/absolute_path.h"

#include <gtest/gtest.h>

using namespace tarvik;

TEST(AbsolutePath, OnlyPathsThatNameOnePlaceWhateverTheCurrentFolder) {
    const struct {
        const wchar_t* path;
        bool absolute;
    } cases[] = {
        {L"C:\\Windows\\a.exe", true},
        {L"d:/tools/b.exe", true},
        {L"\\\\server\\share\\c.exe", true},
        {L"\\\\?\\C:\\d.exe", true},
        {L"unknown", false},
        {L"", false},
        {L"C:", false},
        {L"C:a.exe", false},
        {L"\\a.exe", false},
        {L"\\\\", false},
        {L"\\\\\\x", false},
        {L"dir\\a.exe", false},
        {L"1:\\a.exe", false},
        {L".\\a.exe", false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(IsAbsoluteWindowsPath(test.path), test.absolute) << test.path;
}
