#include "tools/cleanup/junk_threads.h"

#include "common/win/files.h"
#include "common/win/link_safe_delete.h"
#include "tools/cleanup/junk_rules.h"
#include "tools/cleanup/junk_walk.h"

#include <commctrl.h>

#include <memory>

namespace tarvik::cleanup {
namespace {

constexpr int kTicksPerSecond = 10;
constexpr DWORD kTickMs = 100;
constexpr DWORD kFinalWaitMs = 500;
constexpr int kFastTicks = 50; // below this many ticks a step advances two ticks
constexpr int kPercent = 100;

// Hands the row's new text to the window's thread; the rows show every text in the order written.
void WriteRow(const ui::Worker::Job& job, HWND list, int row, std::wstring text) {
    job.Post([list, row, text = std::move(text)] {
        ListView_SetItemText(list, row, kResultColumn, const_cast<wchar_t*>(text.c_str()));
        ListView_RedrawItems(list, row, row);
        UpdateWindow(list);
    });
}

std::vector<std::wstring> FoldersOrSystem(std::vector<std::wstring> folders) {
    return folders.empty() ? SystemLocations::OfThisSystem().JunkFolders() : folders;
}

// Runs the thread's work as the worker's job; the work lives as long as the job.
template <typename Thread> void StartOn(ui::Worker& worker, std::unique_ptr<Thread> thread) {
    worker.Start(
        [thread = std::shared_ptr<Thread>(std::move(thread))](const ui::Worker::Job& job) { thread->Execute(job); });
}

// Shows `first`, then walks the folders adding each readable file's size to `total` and showing it after
// `prefix`; `onFile(folder, file)` then acts on the file found below `folder` (nothing for a scan, deletion
// for a clean). A file held open elsewhere is skipped.
template <typename OnFile>
void SumFiles(const ui::Worker::Job& job, const std::vector<std::wstring>& folders, HWND list, int row,
              const wchar_t* first, const wchar_t* prefix, std::int64_t& total, wchar_t separator, OnFile onFile) {
    WriteRow(job, list, row, first);
    for (const auto& folder : folders)
        ForEachFile(folder, [&](const std::wstring& file) {
            if (job.StopRequested())
                return;
            const std::int32_t size = FileSizeOf(file);
            if (size < 0)
                return;
            // Kept in 64 bits: a total past 2 GB must not wrap to a negative count.
            total += size;
            WriteRow(job, list, row, std::wstring(prefix) + SizeText(total, separator));
            onFile(folder, file);
        });
}

int Advance(int nowsec) {
    return nowsec + (nowsec < kFastTicks ? 2 : 1);
}

} // namespace

ThreadScanTmp::ThreadScanTmp(int itm, HWND lv, HWND btn1, std::vector<std::wstring> folders)
    : item(itm), lv1(lv), btnFix(btn1), folders_(FoldersOrSystem(std::move(folders))) {}

void ThreadScanTmp::Create(ui::Worker& worker, int itm, HWND lv, HWND btn1, std::vector<std::wstring> folders) {
    StartOn(worker, std::unique_ptr<ThreadScanTmp>(new ThreadScanTmp(itm, lv, btn1, std::move(folders))));
}

void ThreadScanTmp::Execute(const ui::Worker::Job& job) {
    const wchar_t separator = SystemDecimalSeparator();
    SumFiles(job, folders_, lv1, item, L"[扫描中]0byte", L"[扫描中]", total, separator,
             [](const std::wstring&, const std::wstring&) {});
    WriteRow(job, lv1, item, SizeText(total, separator));
    job.Post([button = btnFix] { EnableWindow(button, TRUE); });
}

ThreadCleanTmp::ThreadCleanTmp(int itm, HWND lv, std::vector<std::wstring> folders)
    : item(itm), lv1(lv), folders_(FoldersOrSystem(std::move(folders))) {}

void ThreadCleanTmp::Create(ui::Worker& worker, int itm, HWND lv, std::vector<std::wstring> folders) {
    StartOn(worker, std::unique_ptr<ThreadCleanTmp>(new ThreadCleanTmp(itm, lv, std::move(folders))));
}

void ThreadCleanTmp::Execute(const ui::Worker::Job& job) {
    SumFiles(job, folders_, lv1, item, L"[清理中]0Byte", L"[清理中]", total, SystemDecimalSeparator(),
             [](const std::wstring& folder, const std::wstring& file) {
                 // A file that will not go is still counted, as the user asked for it; nothing is deleted through
                 // a link swapped in after the walk listed the file.
                 DeleteFileWithoutLinks(file, {.root = folder});
             });
    WriteRow(job, lv1, item, L"[清理完成]100%");
}

TSubThread::TSubThread(int second, int itm, HWND lv, Sleeper sleep)
    : fsec(second * kTicksPerSecond), item(itm), lv1(lv), sleep_(std::move(sleep)) {
    if (!sleep_)
        sleep_ = [](DWORD ms) { Sleep(ms); };
}

void TSubThread::Create(ui::Worker& worker, int second, int itm, HWND lv, Sleeper sleep) {
    StartOn(worker, std::unique_ptr<TSubThread>(new TSubThread(second, itm, lv, std::move(sleep))));
}

void TSubThread::Execute(const ui::Worker::Job& job) {
    while (nowsec < fsec) {
        if (job.StopRequested())
            return;
        nowsec = Advance(nowsec);
        WriteRow(job, lv1, item, std::to_wstring(nowsec * kPercent / fsec) + L"%");
        sleep_(kTickMs);
    }
    sleep_(kFinalWaitMs);
    WriteRow(job, lv1, item, L"[正常]");
}

} // namespace tarvik::cleanup
