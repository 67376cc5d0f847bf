#include "tools/system/launcher.h"

#include "common/explorer_select.h"
#include "tools/system/shell_select.h"

#include <windows.h>

#include <shellapi.h>

namespace tarvik::system {

void LaunchProgram(const std::wstring& program, const std::wstring& parameters) {
    ShellExecuteW(nullptr, L"open", program.c_str(), parameters.empty() ? nullptr : parameters.c_str(), nullptr,
                  SW_SHOWNORMAL);
}

void SelectInExplorer(const Launcher& launch, const std::wstring& path) {
    const std::wstring arguments = ExplorerSelectArguments(path);
    if (!arguments.empty())
        launch(std::wstring(kExplorer), arguments);
}

} // namespace tarvik::system
