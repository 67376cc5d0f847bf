#include "tools/cleanup/junk_threads.h"

#include "common/win/files.h"
#include "tools/cleanup/junk_rules.h"
#include "tools/cleanup/junk_walk.h"
#include "ui/gui_thread.h"

#include <commctrl.h>

#include <memory>
#include <thread>

namespace tarvik::cleanup {
namespace {

constexpr int kTicksPerSecond = 10;
constexpr DWORD kTickMs = 100;
constexpr DWORD kFinalWaitMs = 500;
constexpr int kFastTicks = 50; // below this many ticks a step advances two ticks
constexpr int kPercent = 100;

// Runs on the list's window thread and waits for it; a list whose window is gone is left alone.
void OnGuiThread(HWND list, const std::function<void()>& work) {
    if (IsWindow(list))
        ui::SendToGui(GetParent(list), work);
}

void WriteRow(HWND list, int row, const std::wstring& text) {
    OnGuiThread(list, [&] {
        ListView_SetItemText(list, row, kResultColumn, const_cast<wchar_t*>(text.c_str()));
        ListView_RedrawItems(list, row, row);
        UpdateWindow(list);
    });
}

std::vector<std::wstring> FoldersOrSystem(std::vector<std::wstring> folders) {
    return folders.empty() ? SystemLocations::OfThisSystem().JunkFolders() : folders;
}

// Starts the worker on a thread of its own that frees it at the end.
template <typename Worker> void RunFreeing(Worker* worker, void (Worker::*run)()) {
    std::thread([owned = std::unique_ptr<Worker>(worker), run] { (owned.get()->*run)(); }).detach();
}

// Shows `first`, then walks the folders adding each readable file's size to `total` and showing it after
// `prefix`; `onFile` then acts on the file (nothing for a scan, deletion for a clean). A file held open
// elsewhere is skipped.
template <typename OnFile>
void SumFiles(const std::vector<std::wstring>& folders, HWND list, int row, const wchar_t* first,
              const wchar_t* prefix, std::int64_t& total, wchar_t separator, OnFile onFile) {
    WriteRow(list, row, first);
    for (const auto& folder : folders)
        ForEachFile(folder, [&](const std::wstring& file) {
            const std::int32_t size = FileSizeOf(file);
            if (size < 0)
                return;
            // Kept in 64 bits: a total past 2 GB must not wrap to a negative count.
            total += size;
            WriteRow(list, row, std::wstring(prefix) + SizeText(total, separator));
            onFile(file);
        });
}

int Advance(int nowsec) {
    return nowsec + (nowsec < kFastTicks ? 2 : 1);
}

} // namespace

ThreadScanTmp::ThreadScanTmp(int itm, HWND lv, HWND btn1, std::vector<std::wstring> folders)
    : item(itm), lv1(lv), btnFix(btn1), folders_(FoldersOrSystem(std::move(folders))) {}

void ThreadScanTmp::Create(int itm, HWND lv, HWND btn1, std::vector<std::wstring> folders) {
    RunFreeing(new ThreadScanTmp(itm, lv, btn1, std::move(folders)), &ThreadScanTmp::Execute);
}

void ThreadScanTmp::Execute() {
    const wchar_t separator = SystemDecimalSeparator();
    SumFiles(folders_, lv1, item, L"[扫描中]0byte", L"[扫描中]", total, separator, [](const std::wstring&) {});
    WriteRow(lv1, item, SizeText(total, separator));
    const HWND button = btnFix;
    OnGuiThread(lv1, [button] { EnableWindow(button, TRUE); });
}

ThreadCleanTmp::ThreadCleanTmp(int itm, HWND lv, std::vector<std::wstring> folders)
    : item(itm), lv1(lv), folders_(FoldersOrSystem(std::move(folders))) {}

void ThreadCleanTmp::Create(int itm, HWND lv, std::vector<std::wstring> folders) {
    RunFreeing(new ThreadCleanTmp(itm, lv, std::move(folders)), &ThreadCleanTmp::Execute);
}

void ThreadCleanTmp::Execute() {
    SumFiles(folders_, lv1, item, L"[清理中]0Byte", L"[清理中]", total, SystemDecimalSeparator(), [](const std::wstring& file) {
        DeleteFileW(file.c_str()); // a file that will not go is still counted, as the user asked for it
    });
    WriteRow(lv1, item, L"[清理完成]100%");
}

TSubThread::TSubThread(int second, int itm, HWND lv, Sleeper sleep)
    : fsec(second * kTicksPerSecond), item(itm), lv1(lv), sleep_(std::move(sleep)) {
    if (!sleep_)
        sleep_ = [](DWORD ms) { Sleep(ms); };
}

void TSubThread::Create(int second, int itm, HWND lv, Sleeper sleep) {
    RunFreeing(new TSubThread(second, itm, lv, std::move(sleep)), &TSubThread::Execute);
}

void TSubThread::Execute() {
    while (nowsec < fsec) {
        nowsec = Advance(nowsec);
        WriteRow(lv1, item, std::to_wstring(nowsec * kPercent / fsec) + L"%");
        sleep_(kTickMs);
    }
    sleep_(kFinalWaitMs);
    WriteRow(lv1, item, L"[正常]");
}

} // namespace tarvik::cleanup
