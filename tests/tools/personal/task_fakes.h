// Fakes of the scheduled-task tests: a clock the test moves and actions that are recorded, never carried out.
#pragma once

#include "tools/personal/task_schedule.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace tarvik::test {

using personal::LocalTime;

// A clock the test moves: Step returns once the runner has made a whole pass at the new time.
class SteppedClock : public personal::TaskClock {
public:
    explicit SteppedClock(LocalTime start) : time_(start) {}
    LocalTime Now() override {
        const std::lock_guard guard(lock_);
        ++reads_;
        changed_.notify_all();
        return time_;
    }
    bool Step(LocalTime time) {
        std::unique_lock guard(lock_);
        time_ = time;
        const std::uint64_t before = reads_;
        // The read after `before` starts a pass at the new time; the one after that means it has ended.
        return changed_.wait_for(guard, std::chrono::seconds(20), [&] { return reads_ >= before + 2; });
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    LocalTime time_;
    std::uint64_t reads_ = 0;
};

class RecordingActions : public personal::TaskActions {
public:
    void ShowBalloon(const std::wstring& title, const std::wstring& text) override { Add(title + L"|" + text); }
    void PlayReminderSound() override { Add(L"sound"); }
    void OpenProgram(const std::wstring& path) override { Add(L"open " + path); }
    void Shutdown() override { Add(L"shutdown"); }
    std::vector<std::wstring> Done() {
        const std::lock_guard guard(lock_);
        return done_;
    }

private:
    void Add(std::wstring what) {
        const std::lock_guard guard(lock_);
        done_.push_back(std::move(what));
    }
    std::mutex lock_;
    std::vector<std::wstring> done_;
};

// Checks this often instead of every 5 s.
inline constexpr std::chrono::milliseconds kFastChecks{5};

inline LocalTime At(int month, int day, int hour, int minute, int second) {
    return {month, day, hour, minute, second};
}

} // namespace tarvik::test
