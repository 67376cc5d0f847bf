#include "tools/system/launcher.h"

#include "tools/system/shell_select.h"

#include <windows.h>

#include <shellapi.h>

namespace tarvik::system {

void LaunchProgram(const std::wstring& program, const std::wstring& parameters) {
    ShellExecuteW(nullptr, L"open", program.c_str(), parameters.empty() ? nullptr : parameters.c_str(), nullptr,
                  SW_SHOWNORMAL);
}

void SelectInExplorer(const Launcher& launch, const std::wstring& path) {
    launch(std::wstring(kExplorer), ExplorerSelectParameters(path));
}

} // namespace tarvik::system
