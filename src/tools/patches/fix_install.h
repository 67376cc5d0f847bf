// Running one patch installer and waiting for it, with a time limit.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>

namespace tarvik::patches {

// An installer still running after this long is ended and counts as failed.
inline constexpr std::chrono::milliseconds kInstallerTimeLimit{110'000};
// The exit code an ended installer is given (it counts as failed whatever code it shows).
inline constexpr DWORD kTerminatedExitCode = 1;

struct InstallResult {
    bool started = false;    // the shell started a process for the file
    bool terminated = false; // it ran past the time limit and was ended
    bool abandoned = false;  // a stop was requested while it ran: no longer waited for, left running
    DWORD exitCode = 0;      // read after the process ended (also after it was ended)
    // Only an installer that ended by itself with exit code 0 installed its patch; 3010 (restart
    // needed) and every other code, a failed start and an ended installer did not.
    bool Succeeded() const { return started && !terminated && !abandoned && exitCode == 0; }
};

// Starts `AppName` through the shell's default verb with `Params`, `owner` as the owner window and a
// normally shown window, and waits for it for at most `limit`. `stop` may be null. Shows no message.
InstallResult InstallFix(const std::wstring& AppName, const std::wstring& Params, HWND owner,
                         std::chrono::milliseconds limit = kInstallerTimeLimit,
                         const std::atomic<bool>* stop = nullptr);

} // namespace tarvik::patches
