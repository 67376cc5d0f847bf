// A started copy of the sleeper fixture under a name of the test's choosing, ended with the object.
#pragma once

#include <windows.h>

#include <string>

namespace tarvik::test {

class Sleeper {
public:
    // Copies the fixture to `path`, starts it and waits until it has started: a process that is still being
    // loaded has no module list yet, so a tool reading its path would find none.
    explicit Sleeper(const std::wstring& path) : path_(path) {
        CopyFileW(TARVIK_SLEEPER_EXE, path.c_str(), FALSE);
        static LONG started = 0;
        const std::wstring readyName = L"Tarvik.Test.SleeperReady." + std::to_wstring(GetCurrentProcessId()) + L"." +
                                       std::to_wstring(InterlockedIncrement(&started));
        const HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, readyName.c_str());
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        std::wstring command = L"\"" + path + L"\" " + readyName;
        if (CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                           &startup, &info_)) {
            CloseHandle(info_.hThread);
            const HANDLE either[] = {ready, info_.hProcess};
            WaitForMultipleObjects(2, either, FALSE, 10000);
        }
        CloseHandle(ready);
    }
    ~Sleeper() {
        if (info_.hProcess != nullptr) {
            TerminateProcess(info_.hProcess, 1);
            WaitForSingleObject(info_.hProcess, 5000);
            CloseHandle(info_.hProcess);
        }
    }
    Sleeper(const Sleeper&) = delete;
    Sleeper& operator=(const Sleeper&) = delete;

    DWORD Pid() const { return info_.dwProcessId; }
    bool Running() const { return info_.hProcess != nullptr && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }
    bool Ended(DWORD milliseconds = 5000) const {
        return info_.hProcess != nullptr && WaitForSingleObject(info_.hProcess, milliseconds) == WAIT_OBJECT_0;
    }
    // The exit code once ended; STILL_ACTIVE while it runs.
    DWORD ExitCode() const {
        DWORD code = STILL_ACTIVE;
        if (info_.hProcess != nullptr)
            GetExitCodeProcess(info_.hProcess, &code);
        return code;
    }
    const std::wstring& Path() const { return path_; }

private:
    std::wstring path_;
    PROCESS_INFORMATION info_{};
};

} // namespace tarvik::test
