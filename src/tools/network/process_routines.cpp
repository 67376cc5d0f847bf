#include "tools/network/process_routines.h"

#include <psapi.h>
#include <tlhelp32.h>

namespace tarvik::network {
namespace {

constexpr std::int64_t kBytesPerKilobyte = 1024;
constexpr wchar_t kUnknownPath[] = L"unknown";

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~Handle() {
        if (handle_ != nullptr)
            CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HANDLE handle_;
};

} // namespace

std::vector<ProcessEntry> SnapshotProcesses() {
    std::vector<ProcessEntry> processes;
    Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return processes;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
        processes.push_back({entry.szExeFile, entry.th32ProcessID, entry.th32ParentProcessID});
    return processes;
}

std::wstring GetProcessNameById(DWORD pid) {
    for (const ProcessEntry& process : SnapshotProcesses())
        if (process.pid == pid)
            return process.name;
    return {};
}

std::wstring GetProcessPath(DWORD pid) {
    Handle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
    if (!process)
        return {};
    HMODULE module = nullptr;
    DWORD needed = 0;
    if (!EnumProcessModules(process.get(), &module, sizeof(module), &needed))
        return {};
    wchar_t name[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameExW(process.get(), module, name, MAX_PATH);
    if (length == 0)
        return kUnknownPath;
    return std::wstring(name, length);
}

std::int64_t GetProcessMemory(DWORD pid) {
    Handle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
    if (!process)
        return 0;
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(process.get(), &counters, sizeof(counters)))
        return 0;
    return static_cast<std::int64_t>(counters.WorkingSetSize) / kBytesPerKilobyte;
}

void KillProcessById(DWORD pid) {
    if (pid == 0)
        return;
    Handle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, pid));
    if (process)
        TerminateProcess(process.get(), 0);
}

void EndProcessAndWait(DWORD pid, DWORD milliseconds) {
    if (pid == 0)
        return;
    Handle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
    if (!process) {
        KillProcessById(pid); // a process that grants terminate but not waiting
        return;
    }
    if (TerminateProcess(process.get(), 0))
        WaitForSingleObject(process.get(), milliseconds);
}

std::wstring WindowsDir() {
    wchar_t buffer[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(buffer, MAX_PATH);
    std::wstring dir(buffer, length < MAX_PATH ? length : 0);
    while (dir.size() > 3 && dir.back() == L'\\')
        dir.pop_back();
    return dir;
}

} // namespace tarvik::network
