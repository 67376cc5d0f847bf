// The runner's clock and actions on the real system: local time, the tray balloon handed to the GUI thread,
// the reminder sound, the shell's "OPEN" of a program and the shutdown given by the caller.
#pragma once

#include "tools/personal/task_schedule.h"

#include <windows.h>

#include <functional>
#include <string>

namespace tarvik::personal {

inline constexpr wchar_t kReminderSoundFile[] = L"ring.wav";

class SystemTaskClock : public TaskClock {
public:
    LocalTime Now() override;
};

class SystemTaskActions : public TaskActions {
public:
    using BalloonShower = std::function<void(const std::wstring& title, const std::wstring& text)>;

    // `showBalloon` runs on the thread of `trayOwner` (posted, never waited for); `shutdown` is what a
    // shutdown task calls (ScheduledShutdown in the program); `appDir` ends with a backslash and holds
    // ring.wav.
    SystemTaskActions(HWND trayOwner, BalloonShower showBalloon, std::function<void()> shutdown, std::wstring appDir);

    void ShowBalloon(const std::wstring& title, const std::wstring& text) override;
    // ring.wav from the program's directory, asynchronously; a missing file gives the default sound.
    void PlayReminderSound() override;
    // The shell's "OPEN" on the path, shown normally, without parameters; failures show nothing.
    void OpenProgram(const std::wstring& path) override;
    void Shutdown() override;

private:
    HWND trayOwner_;
    BalloonShower showBalloon_;
    std::function<void()> shutdown_;
    std::wstring ringFile_;
};

} // namespace tarvik::personal
