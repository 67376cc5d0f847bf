// When scheduled tasks run and what each kind does, over an injected clock and injected actions, so the
// runner's decisions are the same in tests as on the user's machine.
#pragma once

#include "tools/personal/auto_task.h"

#include <string>
#include <vector>

namespace tarvik::personal {

inline constexpr wchar_t kTaskBalloonTitle[] = L"Tarvik定时提示";
inline constexpr wchar_t kShutdownBalloonText[] = L"按计划系统将在10秒钟后自动关机,请及时保存数据";

struct LocalTime {
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The day as the "MMDD" date format gives it: "0315" for 15 March.
std::wstring DayStamp(const LocalTime& time);

class TaskClock {
public:
    virtual ~TaskClock() = default;
    virtual LocalTime Now() = 0;
};

// What due tasks do to the world. Called on the runner's thread with the task list locked: none of them
// may wait for the GUI thread (a balloon is handed over by posting).
class TaskActions {
public:
    virtual ~TaskActions() = default;
    virtual void ShowBalloon(const std::wstring& title, const std::wstring& text) = 0;
    virtual void PlayReminderSound() = 0;
    virtual void OpenProgram(const std::wstring& path) = 0;
    virtual void Shutdown() = 0;
};

// One pass over the list at `now`: every task whose hour and minute are now's and that has not run today
// runs and is stamped with today; a one-time task that ran is removed. Returns whether one was removed
// (the file must then be written again).
bool RunDueTasks(std::vector<TAT>& tasks, const LocalTime& now, TaskActions& actions);

} // namespace tarvik::personal
