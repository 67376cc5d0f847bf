// Start-up step 7 of the main window: the task list `AutoTasks` and its runner `trdAutoTask`, which loads
// tasks.xml and carries out due tasks for the life of the window. The runner's balloons reach the window's
// tray icon by posting (the runner never waits for the GUI thread).
#pragma once

#include "tools/personal/task_system.h"
#include "tools/personal/trdAutoTask.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarvik::app {

class ScheduledTasks {
public:
    struct Setup {
        HWND trayOwner = nullptr;
        // Runs on the GUI thread with the title and text of a balloon.
        personal::SystemTaskActions::BalloonShower showBalloon;
        // What a shutdown task does; empty does nothing.
        std::function<void()> shutdown;
        // The folder of tasks.xml and ring.wav, ending with a backslash.
        std::wstring folder;
        // The clock the runner reads; null for the system's.
        std::shared_ptr<personal::TaskClock> clock;
        std::chrono::milliseconds interval = personal::trdAutoTask::kCheckInterval;
    };

    // Creates the runner on `AutoTasks`; it loads the file and starts at once.
    void Start(Setup setup);
    // The runner (`threadtask`), null before Start.
    personal::trdAutoTask* threadtask() const { return runner_.get(); }

    personal::AutoTaskList AutoTasks;

private:
    std::shared_ptr<personal::TaskClock> clock_;
    std::optional<personal::SystemTaskActions> actions_;
    // Declared last: it stops (and is joined) before the clock and actions it uses go.
    std::unique_ptr<personal::trdAutoTask> runner_;
};

} // namespace tarvik::app
