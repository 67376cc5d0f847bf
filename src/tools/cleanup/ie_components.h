// The classes that Internet Explorer's system libraries register, one row per class grouped by library, and
// the rule that calls a library incomplete: none of its classes is registered.
#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace tarvik::cleanup {

struct IeComponent {
    std::wstring_view library; // file name, found through the system's library search path
    std::wstring_view clsid;   // in braces, letter case as the libraries register it
};

// The 170 rows, grouped by library, libraries in the order they are re-registered.
std::span<const IeComponent> IeComponentTable();

// The distinct libraries in table order.
std::vector<std::wstring_view> IeComponentLibraries();

// Whether a class identifier has its in-process server key.
using ClassRegistered = std::function<bool(std::wstring_view clsid)>;

// The libraries none of whose classes is registered, in table order. A library with one class present and
// others missing is complete.
std::vector<std::wstring_view> IncompleteIeLibraries(const ClassRegistered& registered);

} // namespace tarvik::cleanup
