// The running processes: snapshots of them, a process's name, path and memory, finding one by its file
// name, and ending one. Every handle a routine opens is closed before it returns.
#pragma once

#include "common/process_entry.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

// One toolhelp snapshot of every process, in snapshot order, without module lists.
std::vector<ProcessEntry> SnapshotProcesses();

// The same with every process's module list (empty where it cannot be read). One module snapshot per
// process: far dearer, for the scans that look for a loaded library.
std::vector<ProcessEntry> SnapshotProcessesWithModules();

// The modules of one process, its executable first; empty when they cannot be read. A 64-bit build lists
// the modules of 32-bit processes too.
std::vector<ModuleEntry> SnapshotModules(DWORD pid);

// The executable name of the process in a fresh snapshot; empty when there is none.
std::wstring GetProcessNameById(DWORD pid);

// The full file name of the process's first module; empty when the process or its modules cannot be
// opened, "unknown" when the modules were listed but the name could not be read. Not normalised.
std::wstring GetProcessPath(DWORD pid);

// The working set in kilobytes (truncated); 0 when the process or its counters cannot be read.
std::int64_t GetProcessMemory(DWORD pid);

// The first running process, in snapshot order, whose executable file name equals `exeName` (letters a-z
// compared without case); nothing when none does.
std::optional<DWORD> FindProcessByName(std::wstring_view exeName);

// How long KillProcessById waits, unless told otherwise, for an ended process to be gone.
inline constexpr DWORD kProcessEndWait = 5000;

// Terminates the process with exit code 0, then waits at most `waitMilliseconds` until it is gone: a
// terminated process lingers until the system has torn it down, and a snapshot or a deletion of its file
// right after would still meet it. The wait ends as soon as it is gone, and is bounded, so a process that
// will not die stops no one. False for PID 0 and when the process cannot be opened or terminated; true once
// it was terminated, even if the wait ran out.
bool KillProcessById(DWORD pid, DWORD waitMilliseconds = kProcessEndWait);

} // namespace tarvik
