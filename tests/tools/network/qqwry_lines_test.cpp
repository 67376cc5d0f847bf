// Locations of addresses given as lines: one answer line per input line, errors answered in place.
#include "common/error.h"
#include "common/utf8.h"
#include "qqwry_fixture.h"
#include "tools/network/qqwry_data.h"
#include "tools/network/qqwry_lines.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tarvik;
using namespace tarvik::network;

namespace {

std::string U(const wchar_t* text) {
    return WideToUtf8(text);
}

class QQWryLines : public testing::Test {
protected:
    std::string AnswerAll(QQWryAnswerFormat format, std::string_view input) { return AnswerAll(data, format, input); }
    static std::string AnswerAll(QQWryData& reader, QQWryAnswerFormat format, std::string_view input) {
        QQWryLineAnswers answers(reader, format);
        std::string out;
        EXPECT_EQ(answers.AnswerLines(input, true, out), input.size());
        return out;
    }

    Bytes bytes = BuildQQWry(test::SampleRanges());
    QQWryData data{{bytes.data(), bytes.size()}};
};

TEST_F(QQWryLines, AnswersEveryLineInBothFormats) {
    const std::string invalid = U(L"无效的IP地址！");
    const struct {
        std::string input;
        std::string record;
        std::string tsv;
    } cases[] = {
        {"1.0.1.7\n", "1.0.1.0         1.0.1.255       " + U(L"中国 上海") + "\r\n",
         "1.0.1.0\t1.0.1.255\t" + U(L"中国\t上海") + "\n"},
        {" \t1.2.3.4 \r\n", "1.0.1.0         1.0.1.255       " + U(L"中国 上海") + "\r\n",
         "1.0.1.0\t1.0.1.255\t" + U(L"中国\t上海") + "\n"},
        {"0.0.0.9\n", "0.0.0.0         0.255.255.255   " + U(L"保留地址") + "\r\n",
         "0.0.0.0\t0.255.255.255\t" + U(L"保留地址\t无") + "\n"},
        {"1.2.3\n", invalid + "\r\n", invalid + "\n"},
        {"\n", invalid + "\r\n", invalid + "\n"},
        {"\xEF\xBB\xBF"
         "255.255.255.255", // a byte order mark, a last line without a line break
         "255.255.255.0   255.255.255.255 " + U(L"纯真网络 2024年1月5日IP数据") + "\r\n",
         "255.255.255.0\t255.255.255.255\t" + U(L"纯真网络\t2024年1月5日IP数据") + "\n"},
    };
    // The same answers from a reader that keeps no location and reads each from the file.
    QQWryData keepingNothing({bytes.data(), bytes.size()}, 0);
    for (QQWryData* reader : {&data, &keepingNothing}) {
        for (const auto& c : cases) {
            EXPECT_EQ(AnswerAll(*reader, QQWryAnswerFormat::Record, c.input), c.record) << c.input;
            EXPECT_EQ(AnswerAll(*reader, QQWryAnswerFormat::Tsv, c.input), c.tsv) << c.input;
        }
    }
}

TEST_F(QQWryLines, InputSplitAnywhereGivesTheSameAnswers) {
    const std::string input = "\xEF\xBB\xBF"
                              "1.0.0.1\r\nbad\n2.0.0.2\n\n3.0.0.3\n255.255.255.254";
    for (const auto format : {QQWryAnswerFormat::Record, QQWryAnswerFormat::Tsv}) {
        const std::string whole = AnswerAll(format, input);
        ASSERT_EQ(std::count(whole.begin(), whole.end(), '\n'), 6);
        for (std::size_t piece = 1; piece < input.size(); ++piece) {
            // Pieces as reading gives them: what a call leaves unused comes again at the start of the next.
            QQWryLineAnswers answers(data, format);
            std::string out;
            std::string pending;
            for (std::size_t at = 0; at < input.size(); at += piece) {
                pending += input.substr(at, piece);
                const bool final = at + piece >= input.size();
                pending.erase(0, answers.AnswerLines(pending, final, out));
            }
            EXPECT_TRUE(pending.empty());
            EXPECT_EQ(out, whole) << "pieces of " << piece;
        }
    }
}

TEST_F(QQWryLines, ADamagedRecordIsAnsweredWithItsError) {
    const std::size_t index = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16);
    bytes[index + 6] = 0x7F; // record 1's data lies far outside the file
    QQWryData damaged({bytes.data(), bytes.size()});
    QQWryLineAnswers answers(damaged, QQWryAnswerFormat::Tsv);
    std::string out;
    answers.AnswerLines("0.0.0.1\n1.0.0.1\n", true, out);
    EXPECT_NE(out.substr(0, out.find('\n')).find(U(L"已损坏")), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.find('\n') + 1), "1.0.0.0\t1.0.0.255\t" + U(L"中国\t北京") + "\n");
    EXPECT_THROW(answers.Answer("0.0.0.1", out), TarvikError);
}

} // namespace
