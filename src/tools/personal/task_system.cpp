#include "tools/personal/task_system.h"

#include "common/win/shell.h"
#include "ui/gui_thread.h"

#include <mmsystem.h>

namespace tarvik::personal {

LocalTime SystemTaskClock::Now() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

SystemTaskActions::SystemTaskActions(HWND trayOwner, BalloonShower showBalloon, std::function<void()> shutdown,
                                     std::wstring appDir)
    : trayOwner_(trayOwner), showBalloon_(std::move(showBalloon)), shutdown_(std::move(shutdown)),
      ringFile_(std::move(appDir) + kReminderSoundFile) {}

void SystemTaskActions::ShowBalloon(const std::wstring& title, const std::wstring& text) {
    ui::PostToGui(trayOwner_, [show = showBalloon_, title, text] { show(title, text); });
}

void SystemTaskActions::PlayReminderSound() {
    PlaySoundW(ringFile_.c_str(), nullptr, SND_ASYNC);
}

void SystemTaskActions::OpenProgram(const std::wstring& path) {
    StartProgram(path);
}

void SystemTaskActions::Shutdown() {
    if (shutdown_)
        shutdown_();
}

} // namespace tarvik::personal
