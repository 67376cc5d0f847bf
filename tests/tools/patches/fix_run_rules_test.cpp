#include "tools/patches/fix_run_rules.h"

#include "common/ansi.h"

#include <gtest/gtest.h>

namespace tarvik::patches {
namespace {

TEST(InstallerFileName, TakesOnlyAPlainNameFromTheAddressPath) {
    const struct {
        std::wstring url;
        std::optional<std::wstring> name;
    } cases[] = {
        {L"http://download.example/a/WindowsXP-KB958644-x86-CHS.exe", L"WindowsXP-KB958644-x86-CHS.exe"},
        {L"HTTPS://127.0.0.1:8080/fix.msu", L"fix.msu"},
        {L"http://127.0.0.1/a%20b.exe", L"a%20b.exe"}, // taken as written
        {L"http://127.0.0.1/a b.exe", L"a b.exe"},
        {L"", std::nullopt},
        {L"fix.exe", std::nullopt},           // no address at all
        {L"http://127.0.0.1", std::nullopt},  // no path
        {L"http://127.0.0.1/", std::nullopt}, // empty name
        {L"http://127.0.0.1/dir/", std::nullopt},
        {L"http://127.0.0.1/.", std::nullopt},
        {L"http://127.0.0.1/..", std::nullopt},
        {L"http://127.0.0.1/..\\..\\evil.exe", std::nullopt},
        {L"http://127.0.0.1/a\\b.exe", std::nullopt},
        {L"http://127.0.0.1/C:evil.exe", std::nullopt},
        {L"http://127.0.0.1/fix.exe:stream", std::nullopt},
        {L"http://127.0.0.1/fix.exe?x=1", std::nullopt},
        {L"http://127.0.0.1/get?file=/fix.exe", std::nullopt}, // the name would come from the query
        {L"http://127.0.0.1/fix.exe#part", std::nullopt},
        {L"http://127.0.0.1/fix*.exe", std::nullopt},
        {L"http://127.0.0.1/fix\t.exe", std::nullopt},
        {L"http://127.0.0.1/fix.exe.", std::nullopt}, // Windows would drop the dot: another name
        {L"http://127.0.0.1/fix.exe ", std::nullopt},
        {L"http://127.0.0.1/NUL", std::nullopt},
        {L"http://127.0.0.1/con.exe", std::nullopt},
        {L"http://127.0.0.1/Com1.msu", std::nullopt},
        {L"http://127.0.0.1/lpt9", std::nullopt},
        {L"http://127.0.0.1/COM0.exe", L"COM0.exe"},
        {L"http://127.0.0.1/console.exe", L"console.exe"},
        {L"ftp://127.0.0.1/fix.exe", std::nullopt},
        {L"file:///C:/fix.exe", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstallerFileName(c.url), c.name) << std::string(c.url.begin(), c.url.end());
}

TEST(ProgressText, IsThePercentageWhileASizeIsKnown) {
    EXPECT_EQ(ProgressText(0, 1000), L"0%");
    EXPECT_EQ(ProgressText(370, 1000), L"37%");
    EXPECT_EQ(ProgressText(999, 1000), L"99%");
    EXPECT_EQ(ProgressText(1000, 1000), L"100%");
    EXPECT_EQ(ProgressText(5'000'000'000ull, 10'000'000'000ull), L"50%"); // beyond 32 bits
    EXPECT_EQ(ProgressText(123, 0), std::nullopt);
}

TEST(LevelBytes, CutsAtFifteenBytesBetweenCharacters) {
    EXPECT_EQ(LevelBytes(L"37%"), "37%");
    EXPECT_EQ(LevelBytes(L"正在安装.."), WideToAnsi(L"正在安装.."));
    EXPECT_EQ(LevelBytes(L"正在安装..").size(), 10u);
    EXPECT_EQ(LevelBytes(L"一二三四五六七八"), WideToAnsi(L"一二三四五六七")); // 16 bytes: the last character goes
    EXPECT_EQ(LevelBytes(L"a一二三四五六七八"), WideToAnsi(L"a一二三四五六七"));
    EXPECT_EQ(LevelBytes(std::wstring(20, L'9')), std::string(15, '9'));
    EXPECT_EQ(LevelText(L"一二三四五六七八"), L"一二三四五六七");
    for (const wchar_t* status : {L"下载失败", L"正在安装..", L"安装成功", L"重启生效", L"签名无效"})
        EXPECT_EQ(LevelText(status), status); // every status text fits whole
}

TEST(OneClickRowAfterFix, MarksOnlyARowBeingRepaired) {
    EXPECT_EQ(OneClickRowAfterFix(L"处理中..."), L"[已处理]");
    EXPECT_EQ(OneClickRowAfterFix(L"发现漏洞"), std::nullopt);
    EXPECT_EQ(OneClickRowAfterFix(L"[正常]"), std::nullopt);
    EXPECT_EQ(OneClickRowAfterFix(L""), std::nullopt);
}

} // namespace
} // namespace tarvik::patches
