// Reading the file list of an INF file: its encodings and the key names of one section.
#include "tools/drivers/inf_reader.h"

#include <gtest/gtest.h>

using namespace tarvik::drivers;

namespace {

using Keys = std::vector<std::wstring>;

constexpr std::wstring_view kSample = L"; Acme USB serial adapter\r\n"
                                      L"[Version]\r\n"
                                      L"Signature=\"$WINDOWS NT$\"\r\n"
                                      L"\r\n"
                                      L"[SourceDisksNames]\r\n"
                                      L"1 = %DiskName%,,,\r\n"
                                      L"\r\n"
                                      L"[SourceDisksFiles]\r\n"
                                      L"acmeser.sys = 1,,\r\n"
                                      L"  AcmeSer.HLP=1 ; help file\r\n"
                                      L"\"Acme Co.dll\" = 1\r\n"
                                      L"acmeicon.icm\r\n"
                                      L"; acmeold.sys = 1\r\n"
                                      L"=1\r\n"
                                      L"\r\n"
                                      L"[SourceDisksFiles.amd64]\r\n"
                                      L"acmeser64.sys = 1\r\n"
                                      L"[Strings]\r\n"
                                      L"DiskName=\"Acme disk; 1\"\r\n";

TEST(ReadInfSectionKeys, KeysOfTheUndecoratedSectionInOrder) {
    EXPECT_EQ(ReadInfSectionKeys(kSample, L"SourceDisksFiles"),
              (Keys{L"acmeser.sys", L"AcmeSer.HLP", L"Acme Co.dll", L"acmeicon.icm"}));
    EXPECT_EQ(ReadInfSectionKeys(kSample, L"sourcedisksfiles.AMD64"), (Keys{L"acmeser64.sys"}));
    EXPECT_EQ(ReadInfSectionKeys(kSample, L"Strings"), (Keys{L"DiskName"}));
    EXPECT_EQ(ReadInfSectionKeys(kSample, L"Missing"), Keys{});
}

TEST(ReadInfSectionKeys, LineEndsSplitSectionsAndUnusualHeaders) {
    // Bare LF and CR line ends, a section given twice, blanks inside the brackets, text after the header, a
    // header without its closing bracket, and a quoted key holding the comment character.
    const std::wstring_view text = L"[SourceDisksFiles]\na.sys=1\r"
                                   L"[Other]\nb.sys=1\n"
                                   L"[ sourcedisksfiles ] ; again\nc.sys\n\"semi;colon.dll\"=1\n"
                                   L"[SourceDisksFiles\nd.sys=1\n";
    EXPECT_EQ(ReadInfSectionKeys(text, L"SourceDisksFiles"), (Keys{L"a.sys", L"c.sys", L"semi;colon.dll", L"d.sys"}));
}

TEST(ReadInfSectionKeys, KeysAreTakenAsWrittenForTheCallerToJudge) {
    const std::wstring_view text = L"[SourceDisksFiles]\n..\\..\\boot.ini=1\nC:\\x.sys=1\nsub/y.sys\n";
    EXPECT_EQ(ReadInfSectionKeys(text, L"SourceDisksFiles"), (Keys{L"..\\..\\boot.ini", L"C:\\x.sys", L"sub/y.sys"}));
}

TEST(DecodeInfText, ByteOrderMarksChooseTheEncoding) {
    const std::vector<std::uint8_t> utf16 = {0xFF, 0xFE, '[', 0, 'S', 0, ']', 0, 0xC5, 0x75, 'x'};
    EXPECT_EQ(DecodeInfText(utf16), L"[S]\u75c5");
    const std::vector<std::uint8_t> utf8 = {0xEF, 0xBB, 0xBF, 'a', 0xE7, 0x97, 0x85};
    EXPECT_EQ(DecodeInfText(utf8), L"a\u75c5");
    // No mark: the ANSI code page (936 here: 0xB2 0xA1 is "病").
    const std::vector<std::uint8_t> ansi = {'a', 0xB2, 0xA1, '=', '1'};
    EXPECT_EQ(DecodeInfText(ansi), L"a\u75c5=1");
    EXPECT_EQ(DecodeInfText({}), L"");
    const std::vector<std::uint8_t> markOnly = {0xFF, 0xFE};
    EXPECT_EQ(DecodeInfText(markOnly), L"");
}

TEST(DecodeInfText, AUtf16FileReadsLikeItsAnsiTwin) {
    std::vector<std::uint8_t> utf16 = {0xFF, 0xFE};
    for (const wchar_t c : std::wstring(kSample)) {
        utf16.push_back(static_cast<std::uint8_t>(c & 0xFF));
        utf16.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    EXPECT_EQ(ReadInfSectionKeys(DecodeInfText(utf16), L"SourceDisksFiles"),
              ReadInfSectionKeys(kSample, L"SourceDisksFiles"));
}

} // namespace
