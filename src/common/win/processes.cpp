#include "common/win/processes.h"

#include "common/ascii_text.h"
#include "common/win/handle.h"

// PSAPI_VERSION 1 (set for every Windows target): the psapi.dll entry points, which Windows XP has, not their
// kernel32 copies ("K32...") of Windows 7.
#include <psapi.h>
#include <tlhelp32.h>

namespace tarvik {
namespace {

constexpr std::int64_t kBytesPerKilobyte = 1024;
constexpr wchar_t kUnknownPath[] = L"unknown";
// A 64-bit build also lists the modules of 32-bit processes.
constexpr DWORD kModuleSnapshotKinds =
    sizeof(void*) == 8 ? (TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32) : TH32CS_SNAPMODULE;
// The system may refuse a module snapshot while the process is still loading; it asks for another try.
constexpr int kModuleSnapshotTries = 3;
constexpr DWORD kSystemProcessId = 4;
constexpr DWORD kSystemProcessIdWindows2000 = 8;

// Calls `each` with every entry of one process snapshot, in snapshot order.
template <typename Each>
void ForEachProcess(Each each) {
    const KernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry))
        if (!each(entry))
            return;
}

std::vector<ProcessEntry> Snapshot(bool withModules) {
    std::vector<ProcessEntry> processes;
    ForEachProcess([&](const PROCESSENTRY32W& entry) {
        processes.push_back({entry.szExeFile, entry.th32ProcessID, entry.th32ParentProcessID,
                             withModules ? SnapshotModules(entry.th32ProcessID) : std::vector<ModuleEntry>()});
        return true;
    });
    return processes;
}

KernelHandle OpenForReading(DWORD pid) {
    return KernelHandle(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
}

} // namespace

std::vector<ProcessEntry> SnapshotProcesses() { return Snapshot(false); }

std::vector<ProcessEntry> SnapshotProcessesWithModules() { return Snapshot(true); }

std::vector<ModuleEntry> SnapshotModules(DWORD pid) {
    std::vector<ModuleEntry> modules;
    // A module snapshot of PID 0 lists the calling process (Tarvik's own modules would pass for the idle
    // process's); the System process has no user-mode modules (PID 4, 8 on Windows 2000).
    if (pid == 0 || pid == kSystemProcessId || pid == kSystemProcessIdWindows2000)
        return modules;
    KernelHandle snapshot;
    for (int attempt = 0; attempt < kModuleSnapshotTries && !snapshot; ++attempt) {
        snapshot.Reset(CreateToolhelp32Snapshot(kModuleSnapshotKinds, pid));
        if (!snapshot && GetLastError() != ERROR_BAD_LENGTH)
            break;
    }
    if (!snapshot)
        return modules;
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Module32FirstW(snapshot.Get(), &entry); more; more = Module32NextW(snapshot.Get(), &entry))
        modules.push_back({entry.szModule, entry.th32ModuleID, entry.szExePath});
    return modules;
}

std::wstring GetProcessNameById(DWORD pid) {
    std::wstring name;
    ForEachProcess([&](const PROCESSENTRY32W& entry) {
        if (entry.th32ProcessID != pid)
            return true;
        name = entry.szExeFile;
        return false;
    });
    return name;
}

std::wstring GetProcessPath(DWORD pid) {
    const KernelHandle process = OpenForReading(pid);
    if (!process)
        return {};
    HMODULE module = nullptr;
    DWORD needed = 0;
    if (!EnumProcessModules(process.Get(), &module, sizeof(module), &needed))
        return {};
    wchar_t name[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameExW(process.Get(), module, name, MAX_PATH);
    if (length == 0)
        return kUnknownPath;
    return std::wstring(name, length);
}

std::int64_t GetProcessMemory(DWORD pid) {
    const KernelHandle process = OpenForReading(pid);
    if (!process)
        return 0;
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(process.Get(), &counters, sizeof(counters)))
        return 0;
    return static_cast<std::int64_t>(counters.WorkingSetSize) / kBytesPerKilobyte;
}

std::optional<DWORD> FindProcessByName(std::wstring_view exeName) {
    const std::wstring wanted = AsciiUpper(exeName);
    std::optional<DWORD> found;
    ForEachProcess([&](const PROCESSENTRY32W& entry) {
        if (AsciiUpper(entry.szExeFile) != wanted)
            return true;
        found = entry.th32ProcessID;
        return false;
    });
    return found;
}

bool KillProcessById(DWORD pid, DWORD waitMilliseconds) {
    if (pid == 0)
        return false;
    // Only the rights the work needs: a process whose owner grants ending it but not waiting on it is
    // still ended, just not waited for.
    KernelHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
    const bool canWait = static_cast<bool>(process);
    if (!canWait)
        process.Reset(OpenProcess(PROCESS_TERMINATE, FALSE, pid));
    if (!process || !TerminateProcess(process.Get(), 0))
        return false;
    if (canWait)
        WaitForSingleObject(process.Get(), waitMilliseconds);
    return true;
}

} // namespace tarvik
