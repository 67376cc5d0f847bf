#include "cli/console_text.h"

#include "common/utf8.h"

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace tarvik::cli {

ConsoleOutput::ConsoleOutput() {
#ifdef _WIN32
    DWORD mode = 0;
    console_ = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

bool ConsoleOutput::Write(std::string_view utf8) {
#ifdef _WIN32
    if (console_) {
        const std::wstring wide = Utf8ToWide(utf8);
        DWORD written = 0;
        return WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), wide.data(), static_cast<DWORD>(wide.size()),
                             &written, nullptr) != 0;
    }
#endif
    return std::fwrite(utf8.data(), 1, utf8.size(), stdout) == utf8.size();
}

bool ConsoleOutput::Flush() { return std::fflush(stdout) == 0; }

void PrintText(const std::wstring& text) {
    ConsoleOutput output;
    output.Write(WideToUtf8(text));
    output.Flush();
}

} // namespace tarvik::cli
