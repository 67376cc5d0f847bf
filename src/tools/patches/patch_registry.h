// The registry view of the patch tool. The catalogue's product codes and the installed-patch names are
// defined for what the 32-bit release sees on 64-bit Windows (the 32-bit view, where 32-bit Office
// registers), so the 64-bit build reads and writes that view too.
#pragma once

#include <windows.h>

namespace tarvik::patches {

#ifdef _WIN64
inline constexpr REGSAM kPatchRegistryView = KEY_WOW64_32KEY;
#else
// A 32-bit process sees the 32-bit view already; Windows 2000 does not know the flag.
inline constexpr REGSAM kPatchRegistryView = 0;
#endif

} // namespace tarvik::patches
