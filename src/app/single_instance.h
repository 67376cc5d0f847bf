// The single-instance rule: the first instance holds the named mutex "Tarvik" for its whole run; a later one
// finds it taken.
#pragma once

#include "common/win/handle.h"

namespace tarvik::app {

class SingleInstance {
public:
    // Takes the name for this process; false when another instance holds it already, and also when the
    // mutex cannot be made at all (access denied against an elevated first instance): then another
    // instance is running, and two must never run side by side.
    bool Claim();

private:
    KernelHandle mutex_;
    bool claimed_ = false;
};

} // namespace tarvik::app
