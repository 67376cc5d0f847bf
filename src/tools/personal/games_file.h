// games.xml on disk: loading the password and the game list, and saving them with the password protected.
// A file that cannot be read (or a password that cannot be opened) is kept as it is until the user changes
// something, so a damaged file is never replaced by an empty one behind the user's back.
#pragma once

#include "tools/personal/games_xml.h"

#include <span>
#include <string>
#include <vector>

namespace tarvik::personal {

// `LoadGameKey` of the main window: the password of the file; empty when there is none or it cannot be read.
std::wstring LoadGameKey(const std::wstring& path);

enum class GamesFileState { Missing, Unreadable, Loaded };

struct GamesFile {
    GamesFileState state = GamesFileState::Missing;
    std::wstring key;
    std::vector<GameEntry> games;
};

// The game window's file: what it loads and when it may write.
class GamesStore {
public:
    explicit GamesStore(std::wstring path) : path_(std::move(path)) {}

    // Reads the file. An unreadable file gives an empty key and list; a password that cannot be opened
    // gives an empty key with the list.
    GamesFile Load();

    // Writes the file with the password in its protected form. `changed` says whether the user changed
    // anything since the last save; without a change a file that did not load is left alone (false).
    // False too when the file cannot be written or the password cannot be protected.
    bool Save(const std::wstring& key, std::span<const GameEntry> games, bool changed);

    const std::wstring& Path() const { return path_; }

private:
    std::wstring path_;
    bool keepUntilChanged_ = false;
};

} // namespace tarvik::personal
