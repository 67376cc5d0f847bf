#include "tools/patches/fix_download.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <system_error>

namespace tarvik::patches {

DownloadOutcome DownloadFix(const std::wstring& url, const std::wstring& target, const HttpProgress& progress,
                            const std::atomic<bool>* stop) {
    const std::filesystem::path installer(target);
    std::error_code error;
    std::filesystem::create_directories(installer.parent_path(), error);
    if (!std::filesystem::is_directory(installer.parent_path(), error))
        return DownloadOutcome::Failed;
    if (std::filesystem::is_regular_file(installer, error))
        return DownloadOutcome::Reused;

    const std::filesystem::path partial = target + L".partial";
    HttpResult result;
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out)
            return DownloadOutcome::Failed;
        result = HttpGet(
            url,
            [&out](std::span<const std::uint8_t> piece) {
                return static_cast<bool>(
                    out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size())));
            },
            progress, stop);
        out.close();
        if (result.Ok() && !out)
            result.outcome = HttpOutcome::SinkFailed; // the last bytes did not reach the disk
    }
    if (!result.Ok() || result.received == 0) {
        std::filesystem::remove(partial, error);
        if (result.outcome == HttpOutcome::Cancelled)
            return DownloadOutcome::Cancelled;
        return result.Ok() ? DownloadOutcome::Downloaded : DownloadOutcome::Failed;
    }
    if (!MoveFileExW(partial.c_str(), installer.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        std::filesystem::remove(partial, error);
        return DownloadOutcome::Failed;
    }
    return DownloadOutcome::Downloaded;
}

} // namespace tarvik::patches
