#include "tools/personal/games_xml.h"

#include "common/ansi.h"
#include "personal_test_support.h"

#include <gtest/gtest.h>

namespace tarvik::personal {
namespace {

TEST(GamesXmlBytes, EscapedTitlesAndPathsByteForByte) {
    const GamesDocument document{
        L"DPAPI:AQID",
        {{L"魔兽 & 传奇 <怀旧>", L"C:\\Games\\A&B\\play.exe"}, {L"梦幻西游", L"D:\\网游\\梦幻西游\\my.exe"}}};
    EXPECT_EQ(GamesXmlBytes(document), test::PersonalFixture("games_two.xml"));
}

TEST(GamesXmlBytes, EmptyPasswordAndListGiveAnEmptyAttribute) {
    EXPECT_EQ(GamesXmlBytes({}), "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n" +
                                     WideToAnsi(L"<游戏列表 key=\"\">") + "\r\n" + WideToAnsi(L"</游戏列表>") + "\r\n");
}

TEST(GamesXmlBytes, CharactersOutsideTheCodePageBecomeReferences) {
    const std::string bytes = GamesXmlBytes({L"", {{L"\uD55C\uAD6D \U0001F3AE", L"C:\\x.exe"}}});
    EXPECT_NE(bytes.find("<game>&#xD55C;&#xAD6D; &#x1F3AE;</game>"), std::string::npos) << bytes;
}

TEST(GamesFromXml, KeyAttributeAndOneGamePerChild) {
    XmlElement root = test::Element(
        L"游戏列表", L"",
        {test::Element(L"游戏", L"", {test::Element(L"path", L"C:\\a.exe"), test::Element(L"game", L"甲")}),
         test::Element(L"other", L"", {test::Element(L"game", L"乙")})});
    root.attributes = {{L"key", L"c2VjcmV0"}};
    const GamesDocument document = GamesFromXml(root);
    EXPECT_EQ(document.keyAttribute, L"c2VjcmV0");
    EXPECT_EQ(document.games, (std::vector<GameEntry>{{L"甲", L"C:\\a.exe"}, {L"乙", L""}}));

    root.attributes.clear();
    EXPECT_EQ(GamesFromXml(root).keyAttribute, L"") << "a missing key is an empty one";
}

} // namespace
} // namespace tarvik::personal
