// What the main window lends the two personal tool windows: the folder of their files, the task runner that
// the editor's saves go through, and the main window's game password that the game window replaces.
#pragma once

#include <functional>
#include <string>

namespace tarvik::personal {

class trdAutoTask;

struct PersonalLinks {
    // The program's folder, ending with a backslash: tasks.xml and games.xml live there.
    std::wstring folder;
    // The runner (`threadtask`): the editor writes tasks.xml through it, so the list is reloaded in the same
    // step. Null: the editor writes the file alone.
    trdAutoTask* runner = nullptr;
    // Sets the main window's `gamekey` (the text F7 pastes).
    std::function<void(const std::wstring& key)> setGameKey;
};

} // namespace tarvik::personal
