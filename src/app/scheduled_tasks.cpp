#include "app/scheduled_tasks.h"

#include "tools/personal/tasks_xml.h"

namespace tarvik::app {

void ScheduledTasks::Start(Setup setup) {
    clock_ = setup.clock != nullptr ? std::move(setup.clock) : std::make_shared<personal::SystemTaskClock>();
    actions_.emplace(setup.trayOwner, std::move(setup.showBalloon), std::move(setup.shutdown), setup.folder);
    runner_ = std::make_unique<personal::trdAutoTask>(AutoTasks, setup.folder + personal::kTasksFileName, *clock_,
                                                      *actions_, setup.interval);
}

} // namespace tarvik::app
