// A process as a snapshot lists it, for the rules that order, match or show processes without the system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarvik {

struct ModuleEntry {
    std::wstring name; // file name only
    std::uint32_t moduleId = 0;
    std::wstring path = {}; // the full file name
};

struct ProcessEntry {
    std::wstring name; // the executable's file name
    std::uint32_t pid = 0;
    std::uint32_t parentPid = 0;
    // Filled only by the snapshots that ask for modules: empty when the list cannot be read, otherwise it
    // starts with the executable's own module.
    std::vector<ModuleEntry> modules = {};
};

} // namespace tarvik
