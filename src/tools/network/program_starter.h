// Starts another program (Explorer for "定位文件") with its arguments as one string, normally shown, without
// waiting. A seam: tests record the request instead of opening Explorer windows.
#pragma once

#include <functional>
#include <string>

namespace tarvik::network {

using ProgramStarter = std::function<void(const std::wstring& program, const std::wstring& arguments)>;

ProgramStarter SystemProgramStarter();

} // namespace tarvik::network
