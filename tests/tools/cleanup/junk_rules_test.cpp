// The portable junk rules: size text, extension table, the deep clean's pass choice and bucket order.
#include "common/ascii_text.h"
#include "common/file_names.h"
#include "tools/cleanup/junk_rules.h"

#include <gtest/gtest.h>

using namespace tarvik::cleanup;
using tarvik::TrimBlanks;
using tarvik::WithTrailingBackslash;

namespace {

// Below 1024 bytes the count is printed as a plain integer followed by "Byte" with no space, and
// negative values stay in that form. Kb and Mb show two decimals. Gb text is left-padded to 11
// characters, so both "    1.00 Gb" and "  123.00 Gb" have that width. A value just under a unit
// rounds up within the smaller unit: 1048575 / 1024 = 1023.999, which prints as "1024.00 Kb".
TEST(SizeText, FollowsTheByteKilobyteMegabyteGigabyteTable) {
    struct Case {
        std::int64_t bytes;
        std::wstring text;
    };
    const Case cases[] = {
        {0, L"0Byte"},
        {1023, L"1023Byte"},
        {1024, L"1.00 Kb"},
        {1536, L"1.50 Kb"},
        {1048575, L"1024.00 Kb"},
        {1048576, L"1.00 Mb"},
        {5 * 1048576 + 1048576 / 4, L"5.25 Mb"},
        {1073741823, L"1024.00 Mb"},
        {1073741824, L"    1.00 Gb"},
        {2147483647, L"    2.00 Gb"},
        {5368709120LL, L"    5.00 Gb"}, // totals are kept in 64 bits and never wrap
        {123LL * 1073741824, L"  123.00 Gb"},
        {-1, L"-1Byte"},
        {-2147483648LL, L"-2147483648Byte"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
}

// The separator replaces only the decimal point, so Kb and Gb text changes but the Byte form,
// which has no point, does not.
TEST(SizeText, UsesTheGivenDecimalSeparator) {
    EXPECT_EQ(SizeText(1024, L','), L"1,00 Kb");
    EXPECT_EQ(SizeText(1073741824, L','), L"    1,00 Gb");
    EXPECT_EQ(SizeText(1000, L','), L"1000Byte");
}

// The extension runs from the last dot and is upper-cased. A name without a dot gives an empty
// extension, and a trailing dot gives ".". A name such as ".log" counts whole as its extension.
// Only exact table entries match, so ".BAK2" and "a.tmp.txt" are not junk.
TEST(ExtensionTable, MapsUpperCaseExtensionsToGroups) {
    struct Case {
        std::wstring name;
        std::wstring extension;
        int group;
    };
    const Case cases[] = {
        {L"a.TmP", L".TMP", kGroupTempFiles},
        {L"b._mp", L"._MP", kGroupTempFiles},
        {L"setup.log", L".LOG", kGroupLogs},
        {L"help.GID", L".GID", kGroupIndexes},
        {L"FILE0001.CHK", L".CHK", kGroupFragments},
        {L"x.old", L".OLD", kGroupBackups},
        {L"a.tar.bak", L".BAK", kGroupBackups},
        {L"a.bak2", L".BAK2", kNotJunk},
        {L"tmp", L"", kNotJunk},
        {L"a.tmp.txt", L".TXT", kNotJunk},
        {L".log", L".LOG", kGroupLogs},
        {L"name.", L".", kNotJunk},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtensionOf(c.name), c.extension) << c.name;
        EXPECT_EQ(GroupOfExtension(ExtensionOf(c.name)), c.group) << c.name;
    }
    // Compared exactly: the table holds upper case.
    EXPECT_EQ(GroupOfExtension(L".tmp"), kNotJunk);
}

// Group id 5 is absent from the list, and asking for the header of that id yields empty text.
TEST(JunkGroups, EightGroupsInShowOrderWithoutGroupFive) {
    const auto& groups = JunkGroups();
    ASSERT_EQ(groups.size(), 8u);
    const int ids[] = {0, 1, 2, 3, 4, 6, 7, 8};
    for (std::size_t i = 0; i < groups.size(); ++i)
        EXPECT_EQ(groups[i].id, ids[i]);
    EXPECT_EQ(GroupHeader(kGroupTempFiles), L"临时文件");
    EXPECT_EQ(GroupHeader(kGroupBackups), L"临时备份文件");
    EXPECT_EQ(GroupHeader(kGroupTempFolder), L"临时文件夹");
    EXPECT_TRUE(GroupHeader(5).empty());
}

// Pass indexes run 0 to 6 and follow the extension regardless of letter case. A ".bak" file gets
// pass 6 only when the second argument says it lies in the Windows directory; otherwise it gets
// -1, as an unknown extension or a name without one does.
TEST(DeepCleanBuckets, ChoosesThePassOfTheExtensionAndBakOnlyInTheWindowsDirectory) {
    EXPECT_EQ(DeepCleanBuckets::PassFor(L"a.TMP", false), 0);
    EXPECT_EQ(DeepCleanBuckets::PassFor(L"a._Mp", true), 1);
    EXPECT_EQ(DeepCleanBuckets::PassFor(L"a.log", false), 2);
    EXPECT_EQ(DeepCleanBuckets::PassFor(L"a.gid", false), 3);
    EXPECT_EQ(DeepCleanBuckets::PassFor(L"a.chk", false), 4);
    EXPECT_EQ(DeepCleanBuckets::PassFor(L"a.OLD", true), 5);
    EXPECT_EQ(DeepCleanBuckets::PassFor(L"a.bak", true), 6);
    EXPECT_EQ(DeepCleanBuckets::PassFor(L"a.bak", false), -1);
    EXPECT_EQ(DeepCleanBuckets::PassFor(L"a.txt", true), -1);
    EXPECT_EQ(DeepCleanBuckets::PassFor(L"tmp", true), -1);
}

// Passes map onto groups: passes 0 and 1 give group 0, and passes 5 and 6 both give group 4. So
// z.BAK, met before t.old in the walk, is listed after it. s.bak lies outside the Windows
// directory and is dropped, which leaves 8 rows.
TEST(DeepCleanBuckets, ListsRowsPassByPassKeepingWalkOrderInsideEachPass) {
    DeepCleanBuckets buckets;
    // Hits in the order one walk meets them.
    const std::pair<std::wstring, bool> found[] = {
        {L"C:\\a\\x.log", false}, {L"C:\\a\\y.tmp", false}, {L"C:\\b\\z.BAK", true},
        {L"C:\\b\\w.Tmp", true},  {L"C:\\b\\v._mp", true},  {L"C:\\c\\u.log", false},
        {L"C:\\c\\t.old", false}, {L"C:\\c\\s.bak", false}, {L"C:\\d\\r.chk", false},
    };
    for (const auto& [path, inWindows] : found) {
        // Only the file name after the last backslash decides the pass.
        const int pass = DeepCleanBuckets::PassFor(path.substr(path.rfind(L'\\') + 1), inWindows);
        if (pass >= 0)
            buckets.Add(pass, path);
    }
    const std::vector<JunkRow> expected = {
        {L"C:\\a\\y.tmp", 0}, {L"C:\\b\\w.Tmp", 0}, {L"C:\\b\\v._mp", 0}, {L"C:\\a\\x.log", 1},
        {L"C:\\c\\u.log", 1}, {L"C:\\d\\r.chk", 3}, {L"C:\\c\\t.old", 4}, {L"C:\\b\\z.BAK", 4},
    };
    const auto rows = buckets.InPassOrder();
    ASSERT_EQ(rows.size(), expected.size());
    EXPECT_EQ(buckets.Count(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].path, expected[i].path) << i;
        EXPECT_EQ(rows[i].group, expected[i].group) << i;
    }
}

// Blanks are spaces and tabs trimmed from both ends, and an all-blank string becomes empty. The
// backslash is appended only when one is not already there.
TEST(PathText, TrimsBlanksAndAddsOneTrailingBackslash) {
    EXPECT_EQ(TrimBlanks(L"  C:\\WINDOWS \t"), L"C:\\WINDOWS");
    EXPECT_EQ(TrimBlanks(L"   "), L"");
    EXPECT_EQ(WithTrailingBackslash(L"C:\\temp"), L"C:\\temp\\");
    EXPECT_EQ(WithTrailingBackslash(L"C:\\"), L"C:\\");
}

} // namespace
