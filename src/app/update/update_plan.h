// What an online update does, apart from windows and HTTP: where the list is, whether it offers a newer
// build, which of its files are fetched in which order, and the lines the update window's log shows. The
// window and the periodic check call these; the network, the hash and the file writes come in as steps.
#pragma once

#include "app/app_texts.h"
#include "app/update/update_list.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarvik::app::update {

// The periodic check: first 20 s after start, then every 20 minutes.
inline constexpr unsigned kFirstCheckDelayMs = 20'000;
inline constexpr unsigned kCheckIntervalMs = 1'200'000;

// Each build asks for its own list: "/update/2005/update.inf", and its detached signature beside it.
std::wstring UpdateListPath(int build = kBuildNumber);
std::wstring UpdateSignaturePath(int build = kBuildNumber);

// True exactly when `build` is greater than this program's build number.
bool IsNewerBuild(int build);

enum class FileStep {
    Download,     // fetched, checked against its digest, written
    SkipNoUrl,    // empty URL: passed over silently, the overall progress does not advance
    RefuseName,   // not a plain name inside the program's directory
    RefuseNoHash, // the list gives no SHA-256 for it, so its bytes could not be checked
};

struct PlannedFile {
    std::wstring name;
    std::wstring url;
    std::optional<Sha256Digest> sha256;
    FileStep step;
};

struct UpdatePlan {
    bool signatureValid = false;
    int build = kMissingVersion;    // the list's "Version" (`iniver`)
    bool newer = false;             // a signed list naming a newer build: show the link, enable "开始"
    std::vector<PlannedFile> files; // `files`: every key of "files" in list order, when `newer`
};

// The plan for a fetched list. A list whose signature did not verify (`signatureValid` false: missing,
// damaged or made with another key) offers nothing, whatever it says.
UpdatePlan PlanUpdate(std::span<const std::uint8_t> listBytes, bool signatureValid);

// The log after the list was fetched: "文件都是最新的，无需更新！" for no newer build; "需要更新的文件:"
// and each file name for a newer one; "更新列表签名校验失败" for a list that is not signed by the maker.
std::vector<std::wstring> ListingLog(const UpdatePlan& plan);

// The number of files `pbAll` counts to.
std::size_t OverallProgressMaximum(const UpdatePlan& plan);

// What the update window supplies to the download run. Every step is called on the caller's thread.
struct UpdateSteps {
    std::function<void(const std::wstring& line)> log;
    // The file's bytes, or nothing when the request failed or the transfer was cut short.
    std::function<std::optional<Bytes>(const PlannedFile& file)> download;
    // One file has been fetched (or its fetch failed): `pbAll` advances by one.
    std::function<void()> fileFetched;
    // SHA-256 of the bytes, or nothing when the system cannot compute it.
    std::function<std::optional<Sha256Digest>(std::span<const std::uint8_t> bytes)> sha256;
    // Writes the bytes into place; false when they could not be written (the old file is kept).
    std::function<bool(const PlannedFile& file, std::span<const std::uint8_t> bytes)> install;
};

enum class UpdateEnd {
    Finished,    // "更新完成": restart the program with "-update"
    WriteFailed, // a file could not be written: report it, fetch nothing more, do not restart
};

// The download run of "开始": "更新开始", then for each file in order "更新 " + name, fetch, advance
// `pbAll`, check the digest, write; then "更新完成". A failed fetch or a wrong digest leaves the old file and
// goes on with the next file; a refused name is logged and passed over; a failed write stops the run.
UpdateEnd RunUpdate(const UpdatePlan& plan, const UpdateSteps& steps);

} // namespace tarvik::app::update
