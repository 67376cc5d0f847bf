#include "tools/personal/games_file.h"

#include "common/win/xml_file.h"
#include "tools/personal/game_key.h"

namespace tarvik::personal {

std::wstring LoadGameKey(const std::wstring& path) {
    const XmlFile file = ReadAnsiXmlFile(path);
    if (file.status != XmlFileStatus::Loaded)
        return {};
    return UnprotectGameKey(GamesFromXml(file.root).keyAttribute).value_or(L"");
}

GamesFile GamesStore::Load() {
    GamesFile result;
    keepUntilChanged_ = false;
    const XmlFile file = ReadAnsiXmlFile(path_);
    if (file.status == XmlFileStatus::Missing)
        return result;
    if (file.status == XmlFileStatus::Unreadable) {
        result.state = GamesFileState::Unreadable;
        keepUntilChanged_ = true;
        return result;
    }
    GamesDocument document = GamesFromXml(file.root);
    result.state = GamesFileState::Loaded;
    result.games = std::move(document.games);
    if (std::optional<std::wstring> key = UnprotectGameKey(document.keyAttribute))
        result.key = std::move(*key);
    else
        keepUntilChanged_ = true;
    return result;
}

bool GamesStore::Save(const std::wstring& key, std::span<const GameEntry> games, bool changed) {
    if (!changed && keepUntilChanged_)
        return false;
    std::optional<std::wstring> stored = ProtectGameKey(key);
    if (!stored)
        return false;
    if (!WriteAnsiXmlFile(path_, GamesXmlBytes({std::move(*stored), {games.begin(), games.end()}})))
        return false;
    keepUntilChanged_ = false;
    return true;
}

} // namespace tarvik::personal
