#include "tools/cleanup/report_collect.h"

#include "tools/network/process_routines.h"
#include "tools/system/run_class.h"
#include "tools/system/svc_class.h"

#include <windows.h>

#include <tlhelp32.h>

namespace tarvik::cleanup {
namespace {

// A 64-bit build also lists the modules of 32-bit processes.
constexpr DWORD kModuleSnapshotKinds =
    sizeof(void*) == 8 ? (TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32) : TH32CS_SNAPMODULE;
// The system may refuse a module snapshot while the process is still loading; it asks for another try.
constexpr int kModuleSnapshotTries = 3;

std::vector<std::wstring> ModulePaths(DWORD pid) {
    std::vector<std::wstring> paths;
    HANDLE snapshot = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < kModuleSnapshotTries && snapshot == INVALID_HANDLE_VALUE; ++attempt) {
        snapshot = CreateToolhelp32Snapshot(kModuleSnapshotKinds, pid);
        if (snapshot == INVALID_HANDLE_VALUE && GetLastError() != ERROR_BAD_LENGTH)
            break;
    }
    if (snapshot == INVALID_HANDLE_VALUE)
        return paths;
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Module32FirstW(snapshot, &entry); more; more = Module32NextW(snapshot, &entry))
        paths.emplace_back(entry.szExePath);
    CloseHandle(snapshot);
    return paths;
}

} // namespace

std::vector<ReportProcess> CollectProcesses() {
    std::vector<ReportProcess> processes;
    for (const network::ProcessEntry& entry : network::SnapshotProcesses())
        processes.push_back({entry.name, ModulePaths(entry.pid)});
    return processes;
}

ReportRecords CollectReportRecords(std::vector<ReportRow> rows) {
    ReportRecords records;
    records.rows = std::move(rows);
    // Each collector lives only as long as its section needs it.
    {
        const system::TRunClass runs;
        for (const auto& item : runs.rst)
            records.startup.push_back(*item);
    }
    records.processes = CollectProcesses();
    {
        const system::TSvcClass services;
        for (const auto& service : services.svclst)
            records.services.push_back(*service);
    }
    return records;
}

std::wstring ReportPath() {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    std::wstring directory(size, L'\0');
    const DWORD length = GetCurrentDirectoryW(size, directory.data());
    directory.resize(length < size ? length : 0);
    // A drive root already ends in a backslash ("C:\"); no second one.
    if (directory.empty() || directory.back() != L'\\')
        directory += L'\\';
    return directory + std::wstring(kReportFileName);
}

} // namespace tarvik::cleanup
