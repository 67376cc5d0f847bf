// Starting another program (the registry editor, the file manager) shown normally. The windows keep the
// launcher as a replaceable function so tests can see what would be started without starting it.
#pragma once

#include <functional>
#include <string>

namespace tarvik::system {

using Launcher = std::function<void(const std::wstring& program, const std::wstring& parameters)>;

// Starts `program` with `parameters` through the shell, shown normally; a failure is ignored.
void LaunchProgram(const std::wstring& program, const std::wstring& parameters);

// Opens a file-manager window with `path` selected, the path passed as one quoted argument; a path that
// cannot be quoted opens nothing.
void SelectInExplorer(const Launcher& launch, const std::wstring& path);

} // namespace tarvik::system
