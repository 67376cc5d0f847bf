#include "tools/patches/fix_install.h"

#include <objbase.h>
#include <shellapi.h>

namespace tarvik::patches {
namespace {

// How often the wait looks at the stop request.
constexpr DWORD kWaitSliceMs = 200;
// How long an ended installer may take to be gone before its exit code is read.
constexpr DWORD kTerminateWaitMs = 10'000;

// The shell may use COM for the file's association: the thread needs an apartment while it asks.
class ComApartment {
public:
    ComApartment()
        : initialized_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~ComApartment() {
        if (initialized_)
            CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialized_;
};

} // namespace

InstallResult InstallFix(const std::wstring& AppName, const std::wstring& Params, HWND owner,
                         std::chrono::milliseconds limit, const std::atomic<bool>* stop) {
    InstallResult result;
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof(execute);
    execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_FLAG_DDEWAIT;
    execute.hwnd = owner;
    execute.lpFile = AppName.c_str();
    execute.lpParameters = Params.empty() ? nullptr : Params.c_str();
    execute.nShow = SW_SHOWNORMAL;
    {
        const ComApartment apartment;
        if (!ShellExecuteExW(&execute) || execute.hProcess == nullptr)
            return result;
    }
    result.started = true;

    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (WaitForSingleObject(execute.hProcess, kWaitSliceMs) != WAIT_TIMEOUT)
            break;
        if (stop != nullptr && stop->load()) {
            result.abandoned = true;
            CloseHandle(execute.hProcess);
            return result;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            result.terminated = true;
            TerminateProcess(execute.hProcess, kTerminatedExitCode);
            WaitForSingleObject(execute.hProcess, kTerminateWaitMs);
            break;
        }
    }
    // Read after the wait (or the termination), never while it may still run.
    if (!GetExitCodeProcess(execute.hProcess, &result.exitCode))
        result.exitCode = STILL_ACTIVE;
    CloseHandle(execute.hProcess);
    return result;
}

} // namespace tarvik::patches
