// The process routines other tools call: name and path of a process, its working set, ending it, and one
// snapshot of every process. Every handle a routine opens is closed before it returns.
#pragma once

#include "tools/network/process_rules.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tarvik::network {

// One toolhelp snapshot of every process, in snapshot order.
std::vector<ProcessEntry> SnapshotProcesses();

// The executable name of the process in a fresh snapshot; empty when there is none.
std::wstring GetProcessNameById(DWORD pid);

// The full file name of the process's first module; empty when the process or its modules cannot be
// opened, "unknown" when the modules were listed but the name could not be read. Not normalised.
std::wstring GetProcessPath(DWORD pid);

// The working set in kilobytes (truncated); 0 when the process or its counters cannot be read.
std::int64_t GetProcessMemory(DWORD pid);

// Terminates the process with exit code 0; does nothing for PID 0. Failure is silent.
void KillProcessById(DWORD pid);

// Ends the process like KillProcessById, then waits at most `milliseconds` for it to be gone, so a list
// rebuilt next no longer shows it (and its file can be deleted). Returns at once when it could not be ended.
void EndProcessAndWait(DWORD pid, DWORD milliseconds);

// The Windows directory without a trailing separator.
std::wstring WindowsDir();

} // namespace tarvik::network
