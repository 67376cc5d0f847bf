#include "ui/worker_thread.h"

namespace tarvik::ui {

void WorkerThread::Start(std::function<void(const std::atomic<bool>&)> work) {
    StopAndWait();
    stop_ = false;
    running_ = true;
    thread_ = std::thread([this, work = std::move(work)] {
        work(stop_);
        running_ = false;
    });
}

void WorkerThread::StopAndWait() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

} // namespace tarvik::ui
