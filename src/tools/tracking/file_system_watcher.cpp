#include "tools/tracking/file_system_watcher.h"

#include "common/ascii_text.h"

#include <algorithm>

namespace tarvik::tracking {
namespace {

// Completion keys: the two wake-ups, and the reads, whose key changes with every opening of the directory
// so that a cancelled read of an earlier opening is recognised and ignored.
constexpr ULONG_PTR kStopKey = 0;
constexpr ULONG_PTR kOptionsKey = 1;
constexpr ULONG_PTR kFirstReadKey = 2;

std::wstring WithTrailingDelimiter(std::wstring directory) {
    if (directory.empty() || (directory.back() != L'\\' && directory.back() != L'/'))
        directory += L'\\';
    return directory;
}

} // namespace

// The open directory with its one outstanding read. Lives on the worker thread only.
class TShellChangeThread::Reader {
public:
    Reader(HANDLE port, std::size_t bufferSize)
        : port_(port), buffer_((bufferSize + 3) / 4), done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Reader() { Close(); }

    // Closes any earlier directory and opens `options.directory`; false when it cannot be opened or read.
    bool Open(const Options& options) {
        Close();
        options_ = options;
        handle_.Reset(CreateFileW(options.directory.c_str(), FILE_LIST_DIRECTORY,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
        if (!handle_)
            return false;
        ++key_;
        if (CreateIoCompletionPort(handle_.Get(), port_, key_, 0) == nullptr) {
            Close();
            return false;
        }
        return StartRead();
    }

    bool IsCurrentRead(ULONG_PTR key, OVERLAPPED* overlapped) const {
        return handle_ && key == key_ && overlapped == &overlapped_;
    }

    // The bytes of the read that just completed, and the next read started at once, so the system has a
    // buffer again while this batch is parsed. False when the directory can no longer be read.
    bool TakeBatchAndReadOn(DWORD bytes, std::vector<std::uint8_t>& batch) {
        pending_ = false;
        const auto* data = reinterpret_cast<const std::uint8_t*>(buffer_.data());
        batch.assign(data, data + std::min<std::size_t>(bytes, buffer_.size() * sizeof(DWORD)));
        return StartRead();
    }

    void Close() {
        if (!handle_)
            return;
        if (pending_) {
            // The buffer belongs to the system until the cancelled read has completed. The wait is on the
            // read's own event: a directory handle need not be signalled when its read ends (Wine never does).
            CancelIo(handle_.Get());
            DWORD ignored = 0;
            GetOverlappedResult(handle_.Get(), &overlapped_, &ignored, TRUE);
            pending_ = false;
        }
        handle_.Close();
    }

private:
    bool StartRead() {
        overlapped_ = OVERLAPPED{};
        ResetEvent(done_.Get());
        overlapped_.hEvent = done_.Get();
        pending_ = ReadDirectoryChangesW(
                       handle_.Get(), buffer_.data(), static_cast<DWORD>(buffer_.size() * sizeof(DWORD)),
                       options_.watchSubTree ? TRUE : FALSE, options_.flags, nullptr, &overlapped_, nullptr) != FALSE;
        if (!pending_)
            Close();
        return pending_;
    }

    HANDLE port_;
    std::vector<DWORD> buffer_; // DWORD-aligned, as the system requires
    Options options_;
    KernelHandle done_; // set by the system when the outstanding read has ended
    KernelHandle handle_;
    OVERLAPPED overlapped_{};
    bool pending_ = false;
    ULONG_PTR key_ = kFirstReadKey - 1;
};

TShellChangeThread::TShellChangeThread(TFileDealMethod ChangeEvent, std::size_t bufferSize)
    : FChangeEvent(std::move(ChangeEvent)), bufferSize_(bufferSize),
      FCompletionPort(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1)) {}

TShellChangeThread::~TShellChangeThread() {
    Stop();
}

void TShellChangeThread::SetDirectoryOptions(const std::wstring& Directory, bool Actived, bool WatchSubTree,
                                             std::uint32_t NotifyOptionFlags) {
    {
        const std::lock_guard guard(FCS);
        options_ = {WithTrailingDelimiter(Directory), Actived, WatchSubTree, NotifyOptionFlags};
        ++optionsGiven_;
    }
    if (FCompletionPort)
        PostQueuedCompletionStatus(FCompletionPort.Get(), 0, kOptionsKey, nullptr);
    WaitUntilApplied();
}

void TShellChangeThread::Start() {
    if (thread_.joinable() || !FCompletionPort)
        return;
    {
        const std::lock_guard guard(FCS);
        running_ = true;
    }
    thread_ = std::thread([this] { Execute(); });
    WaitUntilApplied();
}

void TShellChangeThread::WaitUntilApplied() {
    std::unique_lock guard(FCS);
    applied_.wait(guard, [this] { return !running_ || optionsApplied_ >= optionsGiven_; });
}

void TShellChangeThread::Stop() {
    if (!thread_.joinable())
        return;
    PostQueuedCompletionStatus(FCompletionPort.Get(), 0, kStopKey, nullptr);
    thread_.join();
}

bool TShellChangeThread::Actived() {
    const std::lock_guard guard(FCS);
    return options_.actived;
}

void TShellChangeThread::Execute() {
    Reader reader(FCompletionPort.Get(), bufferSize_);
    ChangeEventBuilder builder(L"");
    std::vector<std::uint8_t> batch;
    for (;;) {
        DWORD bytes = 0;
        ULONG_PTR key = 0;
        OVERLAPPED* overlapped = nullptr;
        const BOOL ok = GetQueuedCompletionStatus(FCompletionPort.Get(), &bytes, &key, &overlapped, INFINITE);
        if (!ok && overlapped == nullptr)
            break; // the port itself failed: nothing more can arrive
        if (key == kStopKey)
            break;
        if (key == kOptionsKey) {
            Options options;
            std::uint64_t given = 0;
            {
                const std::lock_guard guard(FCS);
                options = options_;
                given = optionsGiven_;
            }
            builder = ChangeEventBuilder(options.directory);
            reader.Open(options);
            {
                const std::lock_guard guard(FCS);
                optionsApplied_ = given;
            }
            applied_.notify_all();
            continue;
        }
        if (!reader.IsCurrentRead(key, overlapped))
            continue; // a read of an earlier opening, cancelled
        std::vector<TFileChange> events;
        const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
        if (ok && bytes > 0) {
            reader.TakeBatchAndReadOn(bytes, batch);
            events = builder.Add(ParseChangeRecords(batch));
        } else if (ok || error == ERROR_NOTIFY_ENUM_DIR) {
            // The system's buffer overflowed: these changes are gone.
            reader.TakeBatchAndReadOn(0, batch);
            events.push_back(builder.Lost());
        } else {
            reader.Close(); // the directory went away: idle until new options or the stop
        }
        if (!events.empty() && FChangeEvent && Actived())
            FChangeEvent(events);
    }
    reader.Close();
    {
        const std::lock_guard guard(FCS);
        running_ = false;
    }
    applied_.notify_all();
}

TFileSystemWatcher::~TFileSystemWatcher() {
    StopWatch();
}

void TFileSystemWatcher::SetActived(bool value) {
    if (value == FActived)
        return;
    FActived = value;
    UpdateOptions();
    if (FActived)
        StartWatch();
    else
        StopWatch();
}

void TFileSystemWatcher::SetWatchedDir(const std::wstring& value) {
    if (EqualIgnoringAsciiCase(value, FWatchedDir))
        return;
    FWatchedDir = value;
    UpdateOptions();
}

void TFileSystemWatcher::SetWatchSubTree(bool value) {
    if (value == FWatchSubTree)
        return;
    FWatchSubTree = value;
    UpdateOptions();
}

void TFileSystemWatcher::SetNotifyFilters(const TNotifyFilters& value) {
    if (value == FFilters)
        return;
    FFilters = value;
    UpdateOptions();
}

void TFileSystemWatcher::SetOnChange(TFileDealMethod value) {
    FOnChange = std::move(value);
    if (FOnChange && FActived)
        StartWatch();
    else
        StopWatch();
    UpdateOptions();
}

void TFileSystemWatcher::UpdateOptions() {
    if (FThread)
        FThread->SetDirectoryOptions(FWatchedDir, FActived, FWatchSubTree, FiltersToFlags(FFilters));
}

void TFileSystemWatcher::StartWatch() {
    if (!FOnChange)
        return;
    StopWatch();
    FThread = std::make_unique<TShellChangeThread>(FOnChange, bufferSize_);
    FThread->SetDirectoryOptions(FWatchedDir, FActived, FWatchSubTree, FiltersToFlags(FFilters));
    FThread->Start();
}

void TFileSystemWatcher::StopWatch() {
    if (!FThread)
        return;
    FThread->Stop();
    FThread.reset();
}

} // namespace tarvik::tracking
