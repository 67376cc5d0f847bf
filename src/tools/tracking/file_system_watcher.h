// Watching a directory for changes: `TFileSystemWatcher` holds the options and owns one worker,
// `TShellChangeThread`, which keeps one asynchronous change read outstanding on the directory, waits for
// it on an I/O completion port and hands each batch's events to a callback.
#pragma once

#include "common/win/handle.h"
#include "tools/tracking/change_records.h"

#include <windows.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarvik::tracking {

// The system's buffer for one read: large enough that bursts of a few thousand changes are not lost.
inline constexpr std::size_t kNotificationBufferSize = 64 * 1024;

// Receives each batch's events, in the order of the batch, on the watcher's thread. It must hand them to
// the GUI thread without waiting for it (post them): stopping waits for the worker.
using TFileDealMethod = std::function<void(const std::vector<TFileChange>& changes)>;

class TShellChangeThread {
public:
    explicit TShellChangeThread(TFileDealMethod ChangeEvent, std::size_t bufferSize = kNotificationBufferSize);
    // Stop.
    ~TShellChangeThread();
    TShellChangeThread(const TShellChangeThread&) = delete;
    TShellChangeThread& operator=(const TShellChangeThread&) = delete;

    // Takes the options and has the worker (re)open the directory with them; once the worker runs, returns
    // when its read is outstanding, so every later change is seen. `Actived` false keeps the read going but
    // delivers nothing.
    void SetDirectoryOptions(const std::wstring& Directory, bool Actived, bool WatchSubTree,
                             std::uint32_t NotifyOptionFlags);
    // Starts the worker; returns when it has opened the directory with the options given before.
    void Start();
    // Asks the worker to end, wakes it and waits until it has left; no event is delivered after this.
    void Stop();

private:
    struct Options {
        std::wstring directory;
        bool actived = false;
        bool watchSubTree = true;
        std::uint32_t flags = 0;
    };
    class Reader;

    void Execute();
    bool Actived();
    void WaitUntilApplied();

    TFileDealMethod FChangeEvent;
    const std::size_t bufferSize_;
    KernelHandle FCompletionPort;
    std::mutex FCS; // guards the options and their counts
    std::condition_variable applied_;
    Options options_;
    std::uint64_t optionsGiven_ = 0;
    std::uint64_t optionsApplied_ = 0;
    bool running_ = false;
    std::thread thread_;
};

class TFileSystemWatcher {
public:
    TFileSystemWatcher() = default;
    // Stops the worker (StopWatch).
    ~TFileSystemWatcher();
    TFileSystemWatcher(const TFileSystemWatcher&) = delete;
    TFileSystemWatcher& operator=(const TFileSystemWatcher&) = delete;

    bool Actived() const { return FActived; }
    void SetActived(bool value);
    const std::wstring& WatchedDir() const { return FWatchedDir; }
    // A text that differs only in letter case is no change.
    void SetWatchedDir(const std::wstring& value);
    bool WatchSubTree() const { return FWatchSubTree; }
    void SetWatchSubTree(bool value);
    const TNotifyFilters& NotifyFilters() const { return FFilters; }
    void SetNotifyFilters(const TNotifyFilters& value);
    // Starts watching when a handler is set and the watcher is active, stops otherwise.
    void SetOnChange(TFileDealMethod value);
    // The size of the system's buffer for the next start (benchmarks compare sizes).
    void SetBufferSize(std::size_t bytes) { bufferSize_ = bytes; }

private:
    void UpdateOptions();
    void StartWatch();
    void StopWatch();

    bool FActived = false;
    std::wstring FWatchedDir = L"C:\\";
    std::unique_ptr<TShellChangeThread> FThread;
    TFileDealMethod FOnChange;
    bool FWatchSubTree = true;
    TNotifyFilters FFilters{nfFileNameChange, nfDirNameChange};
    std::size_t bufferSize_ = kNotificationBufferSize;
};

} // namespace tarvik::tracking
