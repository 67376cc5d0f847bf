#include "app/game_key_hot_key.h"

#include "tools/personal/game_key_paste.h"

namespace tarvik::app {

void GameKeyHotKey::Register(HWND owner) {
    owner_ = owner;
    atom_ = GlobalAddAtomW(kHotKeyAtomName);
    hotkeyid_ = atom_;
    RegisterHotKey(owner, static_cast<int>(hotkeyid_), 0, VK_F7);
}

void GameKeyHotKey::Unregister() {
    if (atom_ == 0)
        return;
    UnregisterHotKey(owner_, static_cast<int>(hotkeyid_));
    GlobalDeleteAtom(atom_);
    atom_ = 0;
}

bool GameKeyHotKey::WMHotKey(WPARAM id, const std::wstring& key) const {
    if (atom_ == 0 || id != hotkeyid_)
        return false;
    personal::PasteGameKey(owner_, key);
    return true;
}

} // namespace tarvik::app
