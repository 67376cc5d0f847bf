#include "common/ansi.h"
#include "common/utf8.h"

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

TEST(Text, Utf8RoundTripsChineseAndAstralCharacters) {
    const std::wstring text = L"Tarvik 垃圾清理 \U0001F600";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
    EXPECT_EQ(WideToUtf8(L"中"), "\xE4\xB8\xAD");
}

TEST(Text, MalformedUtf8BecomesReplacementCharacters) {
    EXPECT_EQ(Utf8ToWide("a\xFF" "b"), L"a\uFFFDb");
    EXPECT_EQ(Utf8ToWide("\xE4\xB8"), L"\uFFFD\uFFFD");  // cut short
    EXPECT_EQ(Utf8ToWide("\xC0\xAF"), L"\uFFFD\uFFFD");  // overlong
}

TEST(Text, AnsiIsCodePage936) {
    EXPECT_EQ(WideToAnsi(L"中文abc"), "\xD6\xD0\xCE\xC4" "abc");
    EXPECT_EQ(AnsiToWide("\xD6\xD0\xCE\xC4" "abc"), L"中文abc");
    EXPECT_EQ(AnsiToWide(""), L"");
}

} // namespace
