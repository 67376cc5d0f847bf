// Bringing one patch installer into the "fixs" folder over HTTP.
#pragma once

#include "common/win/http_client.h"

#include <atomic>
#include <string>

namespace tarvik::patches {

enum class DownloadOutcome {
    Downloaded, // fetched in full (an empty body writes no file)
    Reused,     // the file was there already: no transfer
    Failed,     // the folder could not be made, the transfer failed or broke off, or the file not be written
    Cancelled,  // the stop request came during the transfer
};

// `target` is the installer's path in the "fixs" folder, whose folder is created when missing. An existing
// file is reused. Otherwise `url` is fetched into "<target>.partial", which becomes `target` only once the
// whole body arrived, so a failed or broken-off download never leaves a file under the installer's name.
DownloadOutcome DownloadFix(const std::wstring& url, const std::wstring& target, const HttpProgress& progress,
                            const std::atomic<bool>* stop = nullptr);

} // namespace tarvik::patches
