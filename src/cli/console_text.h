// Text that tarvik-data prints for a person or for a file it is redirected to.
#pragma once

#include <string>
#include <string_view>

namespace tarvik::cli {

// Standard output in UTF-8: on a Windows console the wide text itself (right whatever the console's code
// page); anywhere else the bytes exactly, without line ends turned into CR LF, so a redirected file reads
// back unchanged.
class ConsoleOutput {
public:
    ConsoleOutput();
    bool Write(std::string_view utf8);
    bool Flush();

private:
    bool console_ = false;
};

// One text through a ConsoleOutput.
void PrintText(const std::wstring& text);

} // namespace tarvik::cli
