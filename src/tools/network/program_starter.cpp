#include "tools/network/program_starter.h"

#include <windows.h>

#include <shellapi.h>

namespace tarvik::network {

ProgramStarter SystemProgramStarter() {
    return [](const std::wstring& program, const std::wstring& arguments) {
        ShellExecuteW(nullptr, L"open", program.c_str(), arguments.c_str(), nullptr, SW_SHOWNORMAL);
    };
}

} // namespace tarvik::network
