// The one-click tool's small workers: measuring and deleting the junk of the three fixed folders, and the
// timed percentage of the checks that are only a display. Each runs as the job of a worker owned by the
// window that holds the list (the window's destruction stops it), starts at once and writes one row's
// result column (the list's first sub item) through that window's GUI thread, in order.
#pragma once

#include "ui/worker.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarvik::cleanup {

// The column of the one-click list that the threads write ("结果").
inline constexpr int kResultColumn = 1;

class ThreadScanTmp {
public:
    // Measures the junk of `folders` (the three fixed folders of the system when empty) on `worker`, showing
    // the growing total in row `itm` of `lv`, then enables `btn1`.
    static void Create(ui::Worker& worker, int itm, HWND lv, HWND btn1, std::vector<std::wstring> folders = {});
    // The thread's run, as its worker's job.
    void Execute(const ui::Worker::Job& job);

private:
    ThreadScanTmp(int itm, HWND lv, HWND btn1, std::vector<std::wstring> folders);

    int item;
    HWND lv1;
    std::int64_t total = 0;
    HWND btnFix;
    std::vector<std::wstring> folders_;
};

class ThreadCleanTmp {
public:
    // Deletes the files of `folders` (the three fixed folders when empty) on `worker`, showing the total
    // deleted.
    static void Create(ui::Worker& worker, int itm, HWND lv, std::vector<std::wstring> folders = {});
    // The thread's run, as its worker's job.
    void Execute(const ui::Worker::Job& job);

private:
    ThreadCleanTmp(int itm, HWND lv, std::vector<std::wstring> folders);

    int item;
    HWND lv1;
    std::int64_t total = 0;
    std::vector<std::wstring> folders_;
};

class TSubThread {
public:
    using Sleeper = std::function<void(DWORD milliseconds)>;
    // Shows 0% to 100% over about `second` seconds in row `itm` of `lv` on `worker`, then "[正常]". `sleep`
    // replaces the real wait (tests).
    static void Create(ui::Worker& worker, int second, int itm, HWND lv, Sleeper sleep = nullptr);
    // The thread's run, as its worker's job.
    void Execute(const ui::Worker::Job& job);

private:
    TSubThread(int second, int itm, HWND lv, Sleeper sleep);

    int fsec;
    int nowsec = 0;
    int item;
    HWND lv1;
    Sleeper sleep_;
};

} // namespace tarvik::cleanup
