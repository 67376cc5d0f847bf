// Rules of the process list: the row order, the memory and count texts and executable path normalisation.
#pragma once

#include "common/process_entry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::network {

// Ascending by PID; entries with equal PIDs keep their snapshot order.
void SortByPid(std::vector<ProcessEntry>& processes);

// "512 KB" below 1024 KB, otherwise megabytes with two decimals ("1.50 MB").
std::wstring MemoryText(std::int64_t kilobytes);

// "共47个进程".
std::wstring CountText(std::size_t count);

// Kernel-style paths to ordinary ones: "\SystemRoot\..." (any case) under the Windows directory (given
// without a trailing separator), "\??\C:\..." without its prefix; anything else unchanged.
std::wstring NormalizeProcessPath(std::wstring_view path, std::wstring_view windowsDir);

} // namespace tarvik::network
