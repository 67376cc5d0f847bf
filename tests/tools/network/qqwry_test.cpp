// The IP location database reader over generated files: search, record texts, redirects, damaged files.
#include "common/error.h"
#include "common/file_io.h"
#include "common/utf8.h"
#include "qqwry_fixture.h"
#include "tools/network/TQQWry.h"
#include "tools/network/qqwry_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <set>
#include <sstream>

using namespace tarvik;
using namespace tarvik::network;
using tarvik::test::A;

namespace {

std::wstring MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const TarvikError& error) {
        return error.Message();
    }
    return L"(no error)";
}

std::uint32_t Le32(const Bytes& bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (std::uint32_t{bytes[at + 3]} << 24);
}
std::uint32_t Le24(const Bytes& bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16);
}

// Offset of a record's location (after its end address), read from the index.
std::size_t LocationOf(const Bytes& bytes, int record) {
    return Le24(bytes, Le32(bytes, 0) + static_cast<std::size_t>(record - 1) * kQQWryIndexRecordSize + 4) + 4;
}

std::span<const std::uint8_t> Span(const Bytes& bytes) {
    return {bytes.data(), bytes.size()};
}

class QQWryReader : public testing::Test {
protected:
    Bytes bytes = BuildQQWry(test::SampleRanges());
    QQWryData data{Span(bytes)};
};

TEST_F(QQWryReader, FindsTheRangeOfAnAddress) {
    ASSERT_EQ(data.GetIPDataNum(), static_cast<std::uint64_t>(test::kSampleCount));
    const struct {
        const char* address;
        std::uint64_t record;
    } cases[] = {
        {"0.0.0.0", test::kReserved},
        {"0.255.255.255", test::kReserved},
        {"1.0.0.0", test::kBeijing},
        {"1.0.0.255", test::kBeijing},
        {"1.0.1.0", test::kShanghai},
        {"1.2.3.4", test::kShanghai}, // in the gap: the range below
        {"2.0.0.0", test::kBeijingAgain},
        {"3.0.0.9", test::kShanghaiAgain},
        {"255.255.254.255", test::kShanghaiAgain},
        {"255.255.255.0", test::kSource},
        {"255.255.255.255", test::kSource},
        {"1.2.3.4.5", test::kShanghai}, // parts after the fourth ignored
    };
    for (const auto& c : cases)
        EXPECT_EQ(data.GetIPDataID(c.address), c.record) << c.address;
}

TEST_F(QQWryReader, WritesRecordTextsAndItems) {
    std::string text;
    data.GetIPDataByIPRecordID(test::kBeijing, text);
    EXPECT_EQ(text, "1.0.0.0         1.0.0.255       " + A(L"中国 北京") + "\r\n");
    // An empty area: the line break takes the place of the space.
    data.GetIPDataByIPRecordID(test::kReserved, text);
    EXPECT_EQ(text, "0.0.0.0         0.255.255.255   " + A(L"保留地址") + "\r\n");

    std::vector<std::string> items;
    data.GetIPDataByIPRecordID(test::kReserved, items);
    EXPECT_EQ(items, (std::vector<std::string>{"0.0.0.0", "0.255.255.255", A(L"保留地址"), A(L"无")}));
    data.GetIPDataByIPRecordID(test::kSource, items);
    EXPECT_EQ(items,
              (std::vector<std::string>{"255.255.255.0", "255.255.255.255", A(L"纯真网络"), A(L"2024年1月5日IP数据")}));
    EXPECT_EQ(data.GetIPLocationByEndIPOffset(static_cast<std::uint32_t>(LocationOf(bytes, test::kShanghai) - 4)),
              A(L"中国 上海"));
}

TEST_F(QQWryReader, FollowsMode1PointersToNestedMode2Locations) {
    // The builder wrote the second 上海 as a mode-1 pointer to a location that starts with a mode-2 pointer.
    const std::size_t again = LocationOf(bytes, test::kShanghaiAgain);
    ASSERT_EQ(bytes[again], kQQWryRedirectLocation);
    ASSERT_EQ(bytes[Le24(bytes, again + 1)], kQQWryRedirectString);
    std::vector<std::string> items;
    data.GetIPDataByIPRecordID(test::kShanghaiAgain, items);
    EXPECT_EQ(items[2], A(L"中国"));
    EXPECT_EQ(items[3], A(L"上海"));
    // A mode-1 pointer to a location written in full.
    ASSERT_EQ(bytes[LocationOf(bytes, test::kBeijingAgain)], kQQWryRedirectLocation);
    data.GetIPDataByIPRecordID(test::kBeijingAgain, items);
    EXPECT_EQ(items[2] + items[3], A(L"中国北京"));
}

TEST_F(QQWryReader, ReadsTheReleaseDateAndSource) {
    const QQWryDate date = data.GetQQWryDate();
    EXPECT_EQ(date.year, 2024);
    EXPECT_EQ(date.month, 1);
    EXPECT_EQ(date.day, 5);
    EXPECT_EQ(data.GetQQWryDataFrom(), A(L"纯真网络"));
}

TEST_F(QQWryReader, RefusesBadAddressesAndRecordNumbers) {
    for (const char* address : {"1.2.3", "", "a.b.c.d", "1..2.3", "1.2.3.x", "99999999999.0.0.0"})
        EXPECT_EQ(MessageOf([&] { data.GetIPDataID(address); }), L"无效的IP地址！") << address;
    std::string text;
    for (std::uint64_t record : {std::uint64_t{0}, std::uint64_t{test::kSampleCount + 1}})
        EXPECT_EQ(MessageOf([&] { data.GetIPDataByIPRecordID(record, text); }), L"IP信息记录号过小或越界！");
    // Parts are not range-checked: 1.2.3.256 is 1.2.4.0.
    EXPECT_EQ(GetIPValue("1.2.3.256"), GetIPValue("1.2.4.0"));
    EXPECT_EQ(GetIPValue("1.2.3.4"), 16909060);
}

TEST_F(QQWryReader, ExtractedTextBuildsTheSameFile) {
    std::ostringstream out;
    data.ExtractIPData(out);
    const std::string text = out.str();
    EXPECT_EQ(text.rfind("\r\n\r\n" + A(L"IP数据库共有数据 ： 6 条") + "\r\n"),
              text.size() - (4 + A(L"IP数据库共有数据 ： 6 条").size() + 2));
    EXPECT_EQ(BuildQQWry(ParseQQWryText(text)), bytes);
}

TEST(QQWryFormat, AreaPointerZeroIsAnUnknownArea) {
    // Header, one data record (end address, country "X", area mode 2 with pointer 0), one index record.
    Bytes bytes = {19, 0, 0, 0, 19, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'X', 0, kQQWryRedirectString,
                   0,  0, 0, 0, 0,  0, 0, 0, 8,    0,    0};
    QQWryData data(Span(bytes));
    std::vector<std::string> items;
    data.GetIPDataByIPRecordID(1, items);
    EXPECT_EQ(items, (std::vector<std::string>{"0.0.0.0", "255.255.255.255", "X", A(L"未知地区")}));
    EXPECT_EQ(data.GetIPDataID("200.1.1.1"), 1u);
}

TEST(QQWryFormat, AnIndexOutOfOrderGivesRecordZero) {
    Bytes bytes = BuildQQWry({{0, 9, "A", ""}, {10, 19, "B", ""}, {20, 29, "C", ""}});
    // Record 3 now starts where record 2 does.
    const std::size_t third = Le32(bytes, 0) + 2 * kQQWryIndexRecordSize;
    bytes[third] = 10;
    QQWryData data(Span(bytes));
    EXPECT_EQ(data.FindRecord(10), 0u);
    EXPECT_EQ(data.FindRecord(5), 1u);
    EXPECT_EQ(data.FindRecord(15), 3u);
    EXPECT_EQ(data.FindRecord(25), 3u);
}

TEST(QQWryFormat, SearchAgreesWithALinearScan) {
    // Random ranges (the first not at 0.0.0.0): every address maps to the last range starting at or below
    // it, and addresses below the first range to record 1.
    std::mt19937 random(11);
    std::vector<std::uint32_t> starts(3000);
    for (auto& start : starts)
        start = static_cast<std::uint32_t>(random() % 0x40000000u) * 4 + 4096;
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    std::vector<QQWryRange> ranges;
    for (std::uint32_t start : starts)
        ranges.push_back({start, start, "C", "A"});
    const Bytes bytes = BuildQQWry(ranges);
    const QQWryData data(Span(bytes));
    std::vector<std::int64_t> values = {-5, 0, 4095, 4096, 0xFFFFFFFFll, 0x100000000ll, 0x1000000FFll};
    for (std::uint32_t start : starts) {
        values.push_back(start);
        values.push_back(std::int64_t{start} - 1);
        values.push_back(std::int64_t{start} + 1);
    }
    for (int i = 0; i < 20000; ++i)
        values.push_back(static_cast<std::uint32_t>(random()));
    for (std::int64_t value : values) {
        const auto below = std::upper_bound(starts.begin(), starts.end(), value,
                                            [](std::int64_t v, std::uint32_t s) { return v < std::int64_t{s}; });
        const auto expected = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(below - starts.begin()));
        ASSERT_EQ(data.FindRecord(value), expected) << value;
    }
}

TEST(QQWryFormat, ItemsSplitLocationsWithBlanksCommasAndQuotes) {
    const struct {
        const char* country;
        const char* area;
        const char* item2;
        const char* item3;
    } cases[] = {
        {"C", "A B", "C", "A B"},     {"C", "x,y", "C", "x y"},   {"C1 C2", "A", "C1", "C2 A"},
        {"C", "\"q r\"", "C", "q r"}, {"", "A", "A", "\xCE\xDE"}, {"C", "", "C", "\xCE\xDE"},
    };
    std::vector<QQWryRange> ranges;
    std::uint32_t start = 0;
    for (const auto& c : cases)
        ranges.push_back({start, start + 9, c.country, c.area}), start += 10;
    const Bytes bytes = BuildQQWry(ranges);
    QQWryData data(Span(bytes));
    std::vector<std::string> items;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        data.GetIPDataByIPRecordID(i + 1, items);
        ASSERT_GE(items.size(), 4u);
        EXPECT_EQ(items[2], cases[i].item2) << i;
        EXPECT_EQ(items[3], cases[i].item3) << i;
    }
}

TEST(QQWryCache, AnswersExactlyAsTheFileOnEveryRecord) {
    // Locations that repeat whole (mode 1), countries and areas that repeat alone (mode 2), mode-1 pointers to
    // locations that start with a mode-2 pointer; and texts that the comma split cuts, joins, pads or unquotes.
    const std::string countries[] = {A(L"中国"), A(L"美国"), "C1 C2", "", "\"q r\"", ",x", "a,b", "\"open", "x\ty"};
    const std::string areas[] = {A(L"北京"), A(L"上海 电信"), "",  "x y z w",    " lead",
                                 "end ",     "\"\"",          ",", "a \"b c\" d"};
    std::mt19937 random(5);
    std::vector<QQWryRange> ranges;
    std::set<std::pair<std::string, std::string>> pairs;
    for (std::uint32_t i = 0; i < 5000; ++i) {
        ranges.push_back({i * 800000, i * 800000 + 99, countries[random() % std::size(countries)],
                          areas[random() % std::size(areas)]});
        pairs.insert({ranges.back().country, ranges.back().area});
    }
    const Bytes bytes = BuildQQWry(ranges);
    int full = 0, countryPointer = 0, areaPointer = 0, wholeLocation = 0, nested = 0;
    for (int id = 1; id <= static_cast<int>(ranges.size()); ++id) {
        const std::size_t at = LocationOf(bytes, id);
        if (bytes[at] == kQQWryRedirectLocation)
            ++(bytes[Le24(bytes, at + 1)] == kQQWryRedirectString ? nested : wholeLocation);
        else if (bytes[at] == kQQWryRedirectString)
            ++countryPointer, areaPointer += bytes[at + 4] == kQQWryRedirectString;
        else
            ++full;
    }
    ASSERT_TRUE(full > 0 && countryPointer > 0 && areaPointer > 0 && wholeLocation > 0 && nested > 0);

    std::vector<std::uint64_t> order(ranges.size());
    std::iota(order.begin(), order.end(), std::uint64_t{1});
    std::shuffle(order.begin(), order.end(), random);
    // Room for every location, for some of them (the others are read from the file at every lookup), for none.
    for (const std::size_t keptBytes : {kQQWryKeptLocationBytes, std::size_t{2000}, std::size_t{0}}) {
        QQWryData data(Span(bytes), keptBytes);
        std::set<std::uint32_t> locations;
        std::string plain;
        std::string text;
        std::vector<std::string> items;
        for (int pass = 0; pass < 2; ++pass) { // decoding each record, then from the cache
            for (std::uint64_t id : order) {
                data.ReadRecordText(id, plain);
                data.GetIPDataByIPRecordID(id, text);
                ASSERT_EQ(text, plain) << id;
                data.GetIPDataByIPRecordID(id, items);
                ASSERT_EQ(items, RecordItems(plain)) << id;
                const QQWryRecord record = data.Record(id);
                ASSERT_EQ(record.start, ranges[id - 1].start);
                ASSERT_EQ(record.end, ranges[id - 1].end);
                ASSERT_EQ(record.text, std::string_view(plain).substr(32, plain.size() - 34));
                ASSERT_EQ(record.country, items[2]);
                ASSERT_EQ(record.area, items[3]);
                locations.insert(record.location);
            }
        }
        if (keptBytes == kQQWryKeptLocationBytes) {
            // Records with the same location share one kept location.
            EXPECT_EQ(locations.size(), pairs.size());
            EXPECT_EQ(*locations.rbegin(), pairs.size() - 1);
        } else if (keptBytes == 0) {
            EXPECT_EQ(locations, std::set<std::uint32_t>{kQQWryLocationNotKept});
        } else {
            EXPECT_GT(locations.size(), 2u);
            EXPECT_TRUE(locations.contains(kQQWryLocationNotKept));
        }
    }
}

TEST(QQWryCache, ADamagedRecordRaisesTheSameErrorEachTime) {
    Bytes bytes = BuildQQWry(test::SampleRanges());
    const std::size_t index = Le32(bytes, 0) + (test::kShanghai - 1) * kQQWryIndexRecordSize;
    bytes[index + 6] = 0x7F; // the record's data lies far outside the file
    QQWryData data(Span(bytes));
    std::string text;
    std::vector<std::string> items;
    const std::wstring plain = MessageOf([&] { data.ReadRecordText(test::kShanghai, text); });
    EXPECT_NE(plain.find(L"已损坏"), std::wstring::npos);
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(MessageOf([&] { data.GetIPDataByIPRecordID(test::kShanghai, text); }), plain);
        EXPECT_EQ(MessageOf([&] { data.GetIPDataByIPRecordID(test::kShanghai, items); }), plain);
    }
    // The other records still answer.
    data.GetIPDataByIPRecordID(test::kBeijing, items);
    EXPECT_EQ(items[3], A(L"北京"));
}

TEST(QQWryFormat, DamagedFilesRaiseErrorsAndNeverReadOutside) {
    const Bytes good = BuildQQWry(test::SampleRanges());
    // Every truncation: the header or index check refuses it, or a lookup raises; nothing reads past the end.
    for (std::size_t size = 0; size < good.size(); ++size) {
        const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        try {
            QQWryData data(Span(cut));
            std::ostringstream out;
            data.ExtractIPData(out);
            ADD_FAILURE() << "a file cut to " << size << " bytes read without an error";
        } catch (const TarvikError& error) {
            EXPECT_FALSE(error.Message().empty());
        }
    }
    // Data offsets and string pointers beyond the end of the file.
    Bytes pointer = good;
    const std::size_t index = Le32(pointer, 0);
    pointer[index + 4] = pointer[index + 5] = pointer[index + 6] = 0xFF;
    std::string text;
    EXPECT_NE(MessageOf([&] { QQWryData(Span(pointer)).GetIPDataByIPRecordID(1, text); }).find(L"已损坏"),
              std::wstring::npos);
    Bytes last = {0x08, 0, 0, 0, 0x50, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_NE(MessageOf([&] { QQWryData data(Span(last)); }).find(L"已损坏"), std::wstring::npos);
}

class QQWryFile : public testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("tarvik-qqwry-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = dir / "qqwry.dat";
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(dir, ignored);
    }
    void Write(const Bytes& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::wstring Name() const {
        const auto text = path.u8string();
        return Utf8ToWide(std::string(text.begin(), text.end()));
    }
    std::filesystem::path dir;
    std::filesystem::path path;
};

TEST_F(QQWryFile, MapsAReadOnlyFileForTwoReadersAtOnce) {
    const Bytes bytes = BuildQQWry(test::SampleRanges());
    Write(bytes);
    std::filesystem::permissions(path,
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    const TQQWry first(path);
    const TQQWry second(path);
    EXPECT_EQ(first.GetQQWryFileSize(), bytes.size());
    EXPECT_EQ(first.GetIPDataNum(), static_cast<std::uint64_t>(test::kSampleCount));
    EXPECT_EQ(first.GetIPDataID("1.0.1.7"), static_cast<std::uint64_t>(test::kShanghai));
    EXPECT_EQ(second.GetIPDataID("2.0.0.7"), static_cast<std::uint64_t>(test::kBeijingAgain));
    EXPECT_EQ(first.GetQQWryFileName(), path);
}

TEST_F(QQWryFile, SaysWhyAFileCannotBeUsed) {
    EXPECT_EQ(MessageOf([&] { TQQWry reader(path); }), L"文件 " + Name() + L" 不存在！");
    Write({});
    EXPECT_EQ(MessageOf([&] { TQQWry reader(path); }), L"文件 " + Name() + L" 大小为空！");
    Write({1, 2, 3});
    EXPECT_NE(MessageOf([&] { TQQWry reader(path); }).find(L"已损坏"), std::wstring::npos);
}

TEST_F(QQWryFile, ExtractsEveryRecordToATextFile) {
    const Bytes bytes = BuildQQWry(test::SampleRanges());
    Write(bytes);
    const TQQWry reader(path);
    EXPECT_GE(reader.ExtractIPDataToTxtFile(dir / "ip.txt"), 0);
    std::ostringstream expected;
    reader.Data().ExtractIPData(expected);
    const Bytes written = ReadFileBytes(dir / "ip.txt");
    EXPECT_EQ(std::string(written.begin(), written.end()), expected.str());
    EXPECT_EQ(MessageOf([&] { reader.ExtractIPDataToTxtFile(dir / "missing" / "ip.txt"); }).find(L"无法写入"), 0u);
}

} // namespace
