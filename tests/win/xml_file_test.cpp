#include "common/win/xml_file.h"

#include "common/ansi.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(ParseAnsiXml, Gb2312DeclarationChineseNamesAttributesAndText) {
    const std::string bytes =
        WideToAnsi(L"<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n"
                   L"<游戏列表 key=\"a&amp;b\">\r\n"
                   L"\t<游戏>\r\n\t\t<game> 魔兽 &lt;1&gt; </game>\r\n\t\t<path>C:\\x.exe</path>\r\n"
                   L"\t</游戏>\r\n\t<!-- a comment -->\r\n\t<游戏/>\r\n</游戏列表>\r\n");
    const std::optional<XmlElement> root = ParseAnsiXml(bytes);
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->name, L"游戏列表");
    EXPECT_EQ(root->Attribute(L"key"), L"a&b");
    ASSERT_EQ(root->children.size(), 2u) << "elements only, in document order";
    EXPECT_EQ(root->children[0].name, L"游戏");
    EXPECT_EQ(root->children[0].ChildText(L"game"), L" 魔兽 <1> ") << "blanks are kept";
    EXPECT_EQ(root->children[0].ChildText(L"path"), L"C:\\x.exe");
    EXPECT_TRUE(root->children[1].children.empty());
}

TEST(ParseAnsiXml, CharacterReferencesOutsideTheCodePage) {
    const std::optional<XmlElement> root = ParseAnsiXml("<a>&#xD55C;&#x1F3AE;</a>");
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->text, L"\uD55C\U0001F3AE");
}

TEST(ParseAnsiXml, RefusesWhatIsNotXml) {
    for (const char* text : {"", "not xml", "<a><b></a>", "<?xml version=\"1.0\" encoding=\"gb2312\"?>", "<a>\x01</a>"})
        EXPECT_FALSE(ParseAnsiXml(text).has_value()) << text;
}

TEST(ParseAnsiXml, NoExternalEntitiesAndBoundedDepth) {
    const std::optional<XmlElement> withEntity =
        ParseAnsiXml("<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///C:/windows/win.ini\">]><a>&e;</a>");
    if (withEntity) {
        EXPECT_EQ(withEntity->text.find(L"[fonts]"), std::wstring::npos) << "an external file was read";
    }
    std::string deep;
    for (int i = 0; i < 200; ++i)
        deep += "<d>";
    for (int i = 0; i < 200; ++i)
        deep += "</d>";
    const std::optional<XmlElement> root = ParseAnsiXml(deep);
    ASSERT_TRUE(root.has_value());
    int depth = 0;
    for (const XmlElement* e = &*root; !e->children.empty(); e = &e->children[0])
        ++depth;
    EXPECT_EQ(depth, kMaxXmlDepth);
}

TEST(ReadAnsiXmlFile, MissingUnreadableAndLoaded) {
    test::TempDir dir;
    EXPECT_EQ(ReadAnsiXmlFile(dir / L"none.xml").status, XmlFileStatus::Missing);
    test::TempDir::WriteFile(dir / L"bad.xml", "<a><b>");
    EXPECT_EQ(ReadAnsiXmlFile(dir / L"bad.xml").status, XmlFileStatus::Unreadable);
    ASSERT_TRUE(
        WriteAnsiXmlFile(dir / L"good.xml", WideToAnsi(L"<?xml version=\"1.0\" encoding=\"gb2312\"?><根>值</根>")));
    const XmlFile good = ReadAnsiXmlFile(dir / L"good.xml");
    EXPECT_EQ(good.status, XmlFileStatus::Loaded);
    EXPECT_EQ(good.root.name, L"根");
    EXPECT_EQ(good.root.text, L"值");
    EXPECT_FALSE(WriteAnsiXmlFile(dir / L"no such folder\\x.xml", "<a/>"));
}

} // namespace
} // namespace tarvik
