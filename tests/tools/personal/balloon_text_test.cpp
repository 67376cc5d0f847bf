#include "tools/personal/balloon_text.h"

#include "common/ansi.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarvik::personal {
namespace {

std::vector<std::size_t> LineLengths(std::wstring_view text) {
    std::vector<std::size_t> lengths{0};
    for (const wchar_t c : text) {
        if (c == L'\n')
            lengths.push_back(0);
        else
            ++lengths.back();
    }
    return lengths;
}

TEST(WrapBalloonText, AsciiBreaksAfterNineteenThenEveryTwenty) {
    const std::wstring text(45, L'x');
    EXPECT_EQ(LineLengths(WrapBalloonText(text)), (std::vector<std::size_t>{19, 20, 6}));
}

TEST(WrapBalloonText, ChineseTextStaysUnbroken) {
    const std::wstring text =
        L"按计划系统将在十秒钟后自动关机请及时保存数据按计划系统将在十秒钟后自动关机请及时保存数据";
    EXPECT_EQ(WrapBalloonText(text), text);
}

TEST(WrapBalloonText, AsciiShiftsChineseOntoEvenPositions) {
    // "10" leaves the Chinese characters on odd positions; the comma moves them onto even ones.
    EXPECT_EQ(WrapBalloonText(L"按计划系统将在10秒钟后自动关机,请及时保存数据"),
              L"按计划系统将在10秒钟后自动关机,请及时保\n存数据");
}

TEST(WrapBalloonBytes, Cases) {
    struct Case {
        const char* name;
        std::string input;
        std::string expected;
    };
    const std::string lead = "\xB0";      // a GBK lead byte
    const std::string hanzi = "\xB0\xA1"; // 啊
    const std::vector<Case> cases = {
        {"empty", "", ""},
        {"nineteen characters end with a break", std::string(19, 'a'), std::string(19, 'a') + "\n"},
        {"eighteen characters have none", std::string(18, 'a'), std::string(18, 'a')},
        {"a double-byte character is never split by a break", std::string(18, 'a') + hanzi + "b",
         std::string(18, 'a') + hanzi + "b"},
        {"a double-byte character can end a line", std::string(17, 'a') + hanzi + "b",
         std::string(17, 'a') + hanzi + "\nb"},
        {"a lone lead byte at the end is copied alone", "abc" + lead, "abc" + lead},
        {"a lone lead byte still counts two", std::string(17, 'a') + lead, std::string(17, 'a') + lead + "\n"},
        {"tilde is the last single-byte code", std::string(19, '~'), std::string(19, '~') + "\n"},
        {"DEL counts as a lead byte", std::string(18, 'a') + "\x7F" + "b", std::string(18, 'a') + "\x7F" + "b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapBalloonBytes(c.input), c.expected) << c.name;
}

} // namespace
} // namespace tarvik::personal
