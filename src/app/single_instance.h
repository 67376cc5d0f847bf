// The single-instance rule: the first instance holds the named mutex "Tarvik" for its whole run; a later one
// finds it taken.
#pragma once

#include <windows.h>

namespace tarvik::app {

class SingleInstance {
public:
    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the name for this process; false when another instance holds it already, and also when the
    // mutex cannot be made at all (access denied against an elevated first instance): then another
    // instance is running, and two must never run side by side.
    bool Claim();

private:
    HANDLE mutex_ = nullptr;
    bool claimed_ = false;
};

} // namespace tarvik::app
