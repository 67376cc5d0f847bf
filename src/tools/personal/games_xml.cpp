#include "tools/personal/games_xml.h"

#include "common/ansi.h"

namespace tarvik::personal {
namespace {

constexpr wchar_t kRoot[] = L"游戏列表";
constexpr wchar_t kKeyAttribute[] = L"key";
constexpr wchar_t kGame[] = L"游戏";
constexpr wchar_t kTitleElement[] = L"game";
constexpr wchar_t kPathElement[] = L"path";
constexpr wchar_t kLineEnd[] = L"\r\n";

} // namespace

std::string GamesXmlBytes(const GamesDocument& document) {
    std::wstring text = kAnsiXmlDeclaration;
    text += kLineEnd;
    text += std::wstring(L"<") + kRoot + L" " + kKeyAttribute + L"=\"" + EscapeXmlAttribute(document.keyAttribute) +
            L"\">" + kLineEnd;
    for (const GameEntry& game : document.games) {
        text += std::wstring(L"\t<") + kGame + L">" + kLineEnd;
        text += std::wstring(L"\t\t<") + kTitleElement + L">" + EscapeXmlTextForAnsi(game.title) + L"</" +
                kTitleElement + L">" + kLineEnd;
        text += std::wstring(L"\t\t<") + kPathElement + L">" + EscapeXmlTextForAnsi(game.path) + L"</" + kPathElement +
                L">" + kLineEnd;
        text += std::wstring(L"\t</") + kGame + L">" + kLineEnd;
    }
    text += std::wstring(L"</") + kRoot + L">" + kLineEnd;
    return WideToAnsi(text);
}

GamesDocument GamesFromXml(const XmlElement& root) {
    GamesDocument document;
    document.keyAttribute = root.Attribute(kKeyAttribute).value_or(L"");
    document.games.reserve(root.children.size());
    for (const XmlElement& game : root.children)
        document.games.push_back({game.ChildText(kTitleElement), game.ChildText(kPathElement)});
    return document;
}

} // namespace tarvik::personal
