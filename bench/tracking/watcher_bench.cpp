// Bursts of file creations below a watched folder: how many creations each buffer size delivers, how many
// are lost, how often an overflow is reported, and the delivered events per second. Each burst runs with a
// handler that returns at once (the window's only keeps the changes for its timer) and with one that holds
// the watcher for a while per batch, as a handler waiting for a busy GUI thread would. Usage:
//   watcher_bench.exe <empty work folder>
#include "tools/tracking/file_system_watcher.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using tarvik::tracking::TFileChange;

// A burst has settled when nothing arrived for this long.
constexpr auto kQuiet = std::chrono::milliseconds(1500);
// How long the slow handler holds the watcher per batch.
constexpr DWORD kSlowHandlerMs = 50;

struct Counts {
    std::mutex lock;
    std::condition_variable changed;
    std::size_t added = 0;
    std::size_t lost = 0;
    Clock::time_point last;
};

void CreateFiles(const std::wstring& folder, int count) {
    for (int i = 0; i < count; ++i) {
        const std::wstring path = folder + L"\\file" + std::to_wstring(i) + L".tmp";
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
}

void DeleteFiles(const std::wstring& folder, int count) {
    for (int i = 0; i < count; ++i)
        DeleteFileW((folder + L"\\file" + std::to_wstring(i) + L".tmp").c_str());
}

void Run(const std::wstring& root, std::size_t bufferSize, int burst, DWORD handlerWaitMs) {
    const std::wstring folder = root + L"\\burst-" + std::to_wstring(bufferSize) + L"-" + std::to_wstring(burst) +
                                L"-" + std::to_wstring(handlerWaitMs);
    CreateDirectoryW(folder.c_str(), nullptr);
    Counts counts;
    tarvik::tracking::TFileSystemWatcher watcher;
    watcher.SetBufferSize(bufferSize);
    watcher.SetWatchedDir(folder);
    watcher.SetOnChange([&](const std::vector<TFileChange>& changes) {
        Sleep(handlerWaitMs);
        const std::lock_guard guard(counts.lock);
        for (const TFileChange& change : changes) {
            if (change.operation == tarvik::tracking::foAdded)
                ++counts.added;
            else if (change.operation == tarvik::tracking::foLost)
                ++counts.lost;
        }
        counts.last = Clock::now();
        counts.changed.notify_all();
    });
    watcher.SetActived(true);

    const Clock::time_point start = Clock::now();
    CreateFiles(folder, burst);
    const Clock::time_point created = Clock::now();
    {
        std::unique_lock guard(counts.lock);
        while (counts.added < static_cast<std::size_t>(burst)) {
            const std::size_t before = counts.added + counts.lost;
            counts.changed.wait_for(guard, kQuiet);
            if (counts.added + counts.lost == before)
                break;
        }
    }
    watcher.SetActived(false);
    const Clock::time_point end = counts.added > 0 ? counts.last : created;
    const double seconds = std::chrono::duration<double>(end - start).count();
    std::printf("buffer=%-6zu burst=%-6d handler_wait_ms=%-3lu delivered=%-6zu lost=%-6zu overflow_reports=%-3zu "
                "create_s=%.3f delivered_per_s=%.0f\n",
                bufferSize, burst, static_cast<unsigned long>(handlerWaitMs), counts.added,
                static_cast<std::size_t>(burst) - counts.added, counts.lost,
                std::chrono::duration<double>(created - start).count(),
                seconds > 0 ? static_cast<double>(counts.added) / seconds : 0.0);
    std::fflush(stdout);
    DeleteFiles(folder, burst);
    RemoveDirectoryW(folder.c_str());
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: watcher_bench <empty work folder>\n");
        return 2;
    }
    const std::wstring root = argv[1];
    CreateDirectoryW(root.c_str(), nullptr);
    for (const DWORD handlerWaitMs : {DWORD{0}, kSlowHandlerMs})
        for (const int burst : {1000, 10000})
            for (const std::size_t buffer : {std::size_t{4096}, tarvik::tracking::kNotificationBufferSize})
                Run(root, buffer, burst, handlerWaitMs);
    return 0;
}
