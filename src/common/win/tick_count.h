// Milliseconds since an arbitrary start, as a 64-bit count that does not wrap: GetTickCount64 where Windows
// has it (Vista and later), carried on from the 32-bit GetTickCount on Windows XP.
//
// This file also answers the import of GetTickCount64 by code built against newer headers than ours: the
// static threads runtime of MinGW-w64 (winpthreads) calls it through its import slot, and a program that
// imports it does not load on Windows XP. The slot defined here wins over kernel32's import library
// (TarvikOptions.cmake makes every program link this and ask for the slot first), so such calls reach
// TickCount64 below.
#pragma once

#include <cstdint>

namespace tarvik {

std::uint64_t TickCount64();

// The Windows XP way, also on newer Windows (tests compare the two).
std::uint64_t TickCount64FromTickCount();

} // namespace tarvik
