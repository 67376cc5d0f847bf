// Helpers of the network tools' window tests: a started copy of the sleeper fixture and row lookup by PID.
#pragma once

#include "gui_test_support.h"
#include "temp_dir.h"
#include "window_picture.h"
#include "ui/list_view.h"

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace tarvik::test {

class Sleeper {
public:
    // Copies the fixture to `path` and starts it.
    explicit Sleeper(const std::wstring& path) : path_(path) {
        CopyFileW(TARVIK_SLEEPER_EXE, path.c_str(), FALSE);
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        std::wstring command = L"\"" + path + L"\"";
        if (CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                           &startup, &info_))
            CloseHandle(info_.hThread);
    }
    ~Sleeper() {
        if (info_.hProcess != nullptr) {
            TerminateProcess(info_.hProcess, 1);
            WaitForSingleObject(info_.hProcess, 5000);
            CloseHandle(info_.hProcess);
        }
    }
    DWORD Pid() const { return info_.dwProcessId; }
    bool Running() const { return info_.hProcess != nullptr && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }
    bool Ended(DWORD milliseconds = 5000) const {
        return info_.hProcess != nullptr && WaitForSingleObject(info_.hProcess, milliseconds) == WAIT_OBJECT_0;
    }
    const std::wstring& Path() const { return path_; }

private:
    std::wstring path_;
    PROCESS_INFORMATION info_{};
};

inline int RowOfPid(const ui::ListView& list, int pidColumn, DWORD pid) {
    for (int row = 0; row < list.Count(); ++row)
        if (list.Text(row, pidColumn) == std::to_wstring(pid))
            return row;
    return -1;
}

inline std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(towlower(c));
    return text;
}

} // namespace tarvik::test
