// The scheduled-task runner: a thread that checks the shared task list every few seconds and carries out
// what is due, and the reading and writing of tasks.xml that it and the task editor share under one lock.
#pragma once

#include "tools/personal/task_schedule.h"
#include "tools/personal/tasks_xml.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace tarvik::personal {

// `AutoTasks`: the list the main window owns and the runner walks. `lock` guards the records and every
// write of tasks.xml.
struct AutoTaskList {
    std::mutex lock;
    std::vector<TAT> items;
};

class trdAutoTask {
public:
    static constexpr std::chrono::milliseconds kCheckInterval{5000};

    // Create(lst): keeps `lst` as `tasks`, loads `tasksFile` into it and starts checking at once. The clock
    // and the actions must outlive the runner.
    trdAutoTask(AutoTaskList& lst, std::wstring tasksFile, TaskClock& clock, TaskActions& actions,
                std::chrono::milliseconds interval = kCheckInterval);
    // Asks the thread to end and waits for it (it is between two checks, or finishes the one it is in).
    ~trdAutoTask();
    trdAutoTask(const trdAutoTask&) = delete;
    trdAutoTask& operator=(const trdAutoTask&) = delete;

    // Replaces the list by the file's tasks, each not yet run today; without a file the list stays as it is.
    void LoadXML();
    // Writes the file from the list.
    void SaveXML();
    // The editor's save: writes its rows to the file and reloads the list from it, in one step under the
    // lock, so no check sees the file and the list disagree.
    void SaveEditorTasks(std::span<const TaskFileEntry> rows);

    AutoTaskList& tasks;

private:
    void Execute();
    void LoadLocked();
    void SaveLocked();

    const std::wstring tasksFile_;
    TaskClock& clock_;
    TaskActions& actions_;
    const std::chrono::milliseconds interval_;
    std::mutex stopLock_;
    std::condition_variable stopSignal_;
    bool stopRequested_ = false;
    std::thread thread_;
};

} // namespace tarvik::personal
