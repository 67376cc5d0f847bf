// The Internet Explorer component table and the rule that calls a library incomplete.
#include "common/ascii_text.h"
#include "tools/cleanup/ie_components.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

using namespace tarvik::cleanup;

namespace {

struct LibraryShape {
    std::wstring_view library;
    std::size_t rows;
    std::wstring_view first;
    std::wstring_view last;
};

// Per library: its number of classes and, with their letter case, the first and last of them.
const LibraryShape kShape[] = {
    {L"OLEAUT32.DLL", 12, L"{0000002F-0000-0000-C000-000000000046}", L"{DF0B3D60-548F-101B-8E65-08002B2BD119}"},
    {L"BROWSEUI.DLL", 41, L"{00BB2763-6A77-11D0-A535-00C04FD7D062}", L"{DD313E04-FEFF-11d1-8ECD-0000F87A470C}"},
    {L"SHDOCVW.DLL", 50, L"{CFBFAE00-17A6-11D0-99CB-00C04FD64497}", L"{A5E46E3A-8849-11D1-9D8C-00C04FC99D61}"},
    {L"MSHTML.DLL", 34, L"{05f6fe1a-ecef-11d0-aae7-00c04fc9b304}", L"{AE24FDAE-03C6-11D1-8B76-0080C744F389}"},
    {L"MSXML.DLL", 1, L"{4419DD31-28A5-11d2-AE08-0080C7337EA1}", L"{4419DD31-28A5-11d2-AE08-0080C7337EA1}"},
    {L"MSHTMLED.DLL", 3, L"{3050f4f5-98B5-11CF-BB82-00AA00BDCE0B}", L"{3050f819-98b5-11cf-bb82-00aa00bdce0b}"},
    {L"DHTMLED.OCX", 2, L"{2D360200-FFF5-11d1-8D03-00A0C959BC0A}", L"{2D360201-FFF5-11d1-8D03-00A0C959BC0A}"},
    {L"MSIEFTP.DLL", 2, L"{1ABCFC13-2340-11d2-B601-006097DF5BD4}", L"{210DA8A2-7445-11d1-91F7-006097DF5BD4}"},
    {L"URLMON.DLL", 18, L"{54c37cd0-d944-11d0-a9f4-006097942311}", L"{B15B8DC0-C7E1-11d0-8680-00AA00BDCB71}"},
    {L"VBSCRIPT.DLL", 4, L"{3F4DACA4-160D-11D2-A8E9-00104B365C9F}", L"{B54F3743-5B07-11cf-A4B0-00AA004A55E8}"},
    {L"JSCRIPT.DLL", 3, L"{f414c260-6ac0-11cf-b6d1-00aa00bbbb58}", L"{f414c262-6ac0-11cf-b6d1-00aa00bbbb58}"},
};

TEST(IeComponentTable, ElevenLibrariesInOrderWithTheirCountsAnd170Rows) {
    const auto table = IeComponentTable();
    ASSERT_EQ(table.size(), 170u);
    ASSERT_EQ(IeComponentLibraries().size(), std::size(kShape));
    std::size_t at = 0;
    for (const LibraryShape& shape : kShape) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(shape.library)));
        EXPECT_EQ(IeComponentLibraries()[&shape - kShape], shape.library);
        ASSERT_LE(at + shape.rows, table.size());
        // Every row of a library lies in one block: the next row belongs to the next library.
        for (std::size_t i = at; i < at + shape.rows; ++i)
            EXPECT_EQ(table[i].library, shape.library) << i;
        EXPECT_EQ(table[at].clsid, shape.first);
        EXPECT_EQ(table[at + shape.rows - 1].clsid, shape.last);
        at += shape.rows;
    }
    EXPECT_EQ(at, table.size());
}

TEST(IeComponentTable, EveryIdentifierIsABracedClassIdentifierListedOnce) {
    const std::wregex form(L"\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}");
    std::set<std::wstring> seen;
    for (const IeComponent& row : IeComponentTable()) {
        EXPECT_TRUE(std::regex_match(row.clsid.begin(), row.clsid.end(), form))
            << testing::PrintToString(std::wstring(row.clsid));
        EXPECT_TRUE(seen.insert(tarvik::AsciiUpper(row.clsid)).second)
            << testing::PrintToString(std::wstring(row.clsid));
    }
}

// Which classes a machine has: all but those listed as missing, or none but those listed as present.
ClassRegistered AllBut(std::set<std::wstring_view> missing) {
    return [missing](std::wstring_view clsid) { return missing.count(clsid) == 0; };
}
ClassRegistered Only(std::set<std::wstring_view> present) {
    return [present](std::wstring_view clsid) { return present.count(clsid) != 0; };
}

std::set<std::wstring_view> ClassesOf(std::wstring_view library) {
    std::set<std::wstring_view> classes;
    for (const IeComponent& row : IeComponentTable())
        if (row.library == library)
            classes.insert(row.clsid);
    return classes;
}

TEST(IeComponentCheck, ALibraryIsIncompleteOnlyWhenNoneOfItsClassesIsRegistered) {
    using Libraries = std::vector<std::wstring_view>;
    EXPECT_EQ(IncompleteIeLibraries(AllBut({})), Libraries{});
    EXPECT_EQ(IncompleteIeLibraries(Only({})), IeComponentLibraries());
    // The only class of MSXML.DLL.
    EXPECT_EQ(IncompleteIeLibraries(AllBut({L"{4419DD31-28A5-11d2-AE08-0080C7337EA1}"})), Libraries{L"MSXML.DLL"});
    // One of the fifty SHDOCVW.DLL classes missing, the others present.
    EXPECT_EQ(IncompleteIeLibraries(AllBut({L"{CFBFAE00-17A6-11D0-99CB-00C04FD64497}"})), Libraries{});
    // All SHDOCVW.DLL classes missing but the last one.
    auto shdocvw = ClassesOf(L"SHDOCVW.DLL");
    shdocvw.erase(L"{A5E46E3A-8849-11D1-9D8C-00C04FC99D61}");
    EXPECT_EQ(IncompleteIeLibraries(AllBut(shdocvw)), Libraries{});
    shdocvw.insert(L"{A5E46E3A-8849-11D1-9D8C-00C04FC99D61}");
    EXPECT_EQ(IncompleteIeLibraries(AllBut(shdocvw)), Libraries{L"SHDOCVW.DLL"});
    // Several libraries at once come out in table order.
    auto missing = ClassesOf(L"JSCRIPT.DLL");
    missing.merge(ClassesOf(L"OLEAUT32.DLL"));
    missing.merge(ClassesOf(L"DHTMLED.OCX"));
    EXPECT_EQ(IncompleteIeLibraries(AllBut(missing)), (Libraries{L"OLEAUT32.DLL", L"DHTMLED.OCX", L"JSCRIPT.DLL"}));
}

} // namespace
