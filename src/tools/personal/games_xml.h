// games.xml: the game password (in the root's attribute "key") and the list of games, as ANSI XML under a
// gb2312 declaration, lines ended by CR LF and indented with tabs. Titles and paths are escaped.
#pragma once

#include "common/xml_element.h"

#include <span>
#include <string>
#include <vector>

namespace tarvik::personal {

inline constexpr wchar_t kGamesFileName[] = L"games.xml";

struct GameEntry {
    std::wstring title;
    std::wstring path;
    friend bool operator==(const GameEntry&, const GameEntry&) = default;
};

struct GamesDocument {
    std::wstring keyAttribute; // the stored form of the password (see game_key.h), as the file holds it
    std::vector<GameEntry> games;
};

// The whole file, byte for byte.
std::string GamesXmlBytes(const GamesDocument& document);

// The root's "key" (missing means empty) and one game per child element of the root, in document order,
// with its "game" and "path" children looked up by name.
GamesDocument GamesFromXml(const XmlElement& root);

} // namespace tarvik::personal
