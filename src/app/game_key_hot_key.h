// F7 types the game password: the hot key, registered system-wide without modifiers under the value of a
// global atom (`hotkeyid`), released with its atom when the main window closes, and its answer.
#pragma once

#include <windows.h>

#include <string>

namespace tarvik::app {

inline constexpr wchar_t kHotKeyAtomName[] = L"Tarvik.GameKey.F7";

class GameKeyHotKey {
public:
    GameKeyHotKey() = default;
    ~GameKeyHotKey() { Unregister(); }
    GameKeyHotKey(const GameKeyHotKey&) = delete;
    GameKeyHotKey& operator=(const GameKeyHotKey&) = delete;

    // Creates the atom and registers F7 for `owner`; a failure leaves F7 to other programs.
    void Register(HWND owner);
    void Unregister();
    UINT hotkeyid() const { return hotkeyid_; }

    // `WMHotKey`: for our identifier, pastes `key` into the window that has the keyboard focus (through the
    // clipboard and Ctrl+V); any other identifier is ignored. True when it was ours.
    bool WMHotKey(WPARAM id, const std::wstring& key) const;

private:
    HWND owner_ = nullptr;
    ATOM atom_ = 0;
    UINT hotkeyid_ = 0;
};

} // namespace tarvik::app
