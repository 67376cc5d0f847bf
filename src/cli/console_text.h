// Text that tarvik-data prints for a person or for a file it is redirected to.
#pragma once

#include <string>

namespace tarvik::cli {

// On a Windows console the wide text itself (right whatever the console's code page); anywhere else its
// UTF-8 bytes exactly, without line ends turned into CR LF, so a redirected file reads back unchanged.
void PrintText(const std::wstring& text);

} // namespace tarvik::cli
