// A worker thread owned by a tool window: it can be asked to stop, and the window's destruction waits for
// it, so no worker outlives the window it reports to. Workers hand their results to the GUI thread with
// PostToGui (never by touching controls), addressed by the window's handle.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace tarvik::ui {

class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread() { StopAndWait(); }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts `work` with a flag it should check between items; a previous run is stopped first.
    void Start(std::function<void(const std::atomic<bool>& stopRequested)> work);
    void RequestStop() { stop_ = true; }
    bool Running() const { return running_; }
    void StopAndWait();

private:
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};
};

} // namespace tarvik::ui
