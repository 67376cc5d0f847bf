#include "tools/patches/fix_run.h"

#include "common/ansi.h"
#include "common/win/authenticode.h"
#include "common/win/files.h"
#include "common/win/handle.h"
#include "tools/patches/fix_download.h"
#include "tools/patches/fix_run_rules.h"
#include "tools/patches/installed_patches.h"
#include "tools/patches/patch_texts.h"

#include <filesystem>
#include <system_error>

namespace tarvik::patches {
namespace {

// The installer opened for reading with no one else allowed to write, rename or delete it: what was
// verified is what runs.
KernelHandle HoldForReading(const std::wstring& path) {
    return KernelHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
}

void DeleteInstaller(const std::wstring& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

} // namespace

void TThreadFix::SetStatus(TFixRow& row, const std::wstring& text) {
    row.head.level = LevelBytes(text);
    if (events_.status)
        events_.status(row.item, LevelText(text));
}

bool TThreadFix::FixOne(TFixRow& ptd, const std::atomic<bool>& stop) {
    const std::wstring url = AnsiToWide(ptd.sub.downurl);
    const std::optional<std::wstring> fileName = InstallerFileName(url);
    if (!fileName) {
        SetStatus(ptd, kStatusDownloadFailed);
        return true;
    }
    const std::wstring installer = options_.fixsDir + L"\\" + *fileName;

    std::wstring shown;
    const auto progress = [&](std::uint64_t received, std::uint64_t announced) {
        const std::optional<std::wstring> text = ProgressText(received, announced);
        if (text && *text != shown) {
            shown = *text;
            SetStatus(ptd, shown);
        }
    };
    switch (DownloadFix(url, installer, progress, &stop)) {
    case DownloadOutcome::Cancelled:
        return false;
    case DownloadOutcome::Failed:
        SetStatus(ptd, kStatusDownloadFailed);
        return true;
    case DownloadOutcome::Downloaded:
    case DownloadOutcome::Reused:
        break;
    }

    // An empty body left no file: the installation below fails to start, as a missing file does.
    KernelHandle held = HoldForReading(installer);
    if (IsFile(installer)) {
        if (!held || !IsSignedBy(VerifyAuthenticode(installer, held.Get()), kMicrosoftSigner)) {
            held.Close();
            DeleteInstaller(installer);
            SetStatus(ptd, kStatusBadSignature);
            return true;
        }
    }
    SetStatus(ptd, kStatusInstalling);
    const InstallResult installed =
        InstallFix(installer, AnsiToWide(ptd.head.runpar), options_.owner, options_.installerTimeLimit, &stop);
    held.Close();
    if (installed.abandoned)
        return false;
    if (installed.Succeeded()) {
        SetStatus(ptd, kStatusInstalled);
        MarkFixInstalled(AnsiToWide(ptd.head.KBID));
    } else {
        SetStatus(ptd, kStatusNeedsRestart);
        DeleteInstaller(installer);
    }
    return true;
}

void TThreadFix::Execute(const std::atomic<bool>& stop) {
    for (TFixRow& ptd : fixs) {
        if (stop || !FixOne(ptd, stop))
            return;
    }
    if (stop)
        return;
    if (events_.enableButtons)
        events_.enableButtons();
    if (events_.rescan)
        events_.rescan();
    if (events_.reportOneClick)
        events_.reportOneClick();
}

} // namespace tarvik::patches
