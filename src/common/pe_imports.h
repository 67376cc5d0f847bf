// Reads what a Windows executable, DLL or driver (PE32 or PE32+) needs from other modules: its import
// table and its delay-load table, and the header fields that decide whether an old loader accepts it.
// Every offset is checked against the bytes, so a damaged file gives TarvikError, never a read outside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarvik {

inline constexpr std::uint16_t kPeMachineI386 = 0x014C;
inline constexpr std::uint16_t kPeMachineAmd64 = 0x8664;

struct PeImportedFunction {
    std::string name;          // empty when imported by ordinal
    std::uint16_t ordinal = 0; // meaningful only when `name` is empty
    bool operator==(const PeImportedFunction&) const = default;
};

struct PeImportedModule {
    std::string dll;  // as written in the file ("KERNEL32.dll")
    bool delayLoaded; // from the delay-load table: bound at the first call, not when the image loads
    std::vector<PeImportedFunction> functions;
};

struct PeImage {
    std::uint16_t machine = 0;
    bool pe32Plus = false;
    std::uint16_t subsystem = 0;
    // The loader of Windows before Vista refuses an image whose subsystem version is above its own.
    std::uint16_t majorSubsystemVersion = 0;
    std::uint16_t minorSubsystemVersion = 0;
    std::vector<PeImportedModule> modules; // import table first, then delay-load table, each in file order
};

// Bounds that keep a damaged or hostile file from costing unbounded time: no image of ours comes near them.
inline constexpr std::size_t kPeMaxImportedFunctions = 1'000'000;
inline constexpr std::size_t kPeMaxNameLength = 4096;

PeImage ReadPeImports(std::span<const std::uint8_t> file);

} // namespace tarvik
