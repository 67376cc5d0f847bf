#include "cli/console_text.h"

#include "common/utf8.h"

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace tarvik::cli {

void PrintText(const std::wstring& text) {
#ifdef _WIN32
    DWORD written = 0;
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (WriteConsoleW(out, text.c_str(), static_cast<DWORD>(text.size()), &written, nullptr))
        return;
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const std::string utf8 = WideToUtf8(text);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
}

} // namespace tarvik::cli
