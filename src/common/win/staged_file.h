// Replacing a file without ever leaving it half written: the new bytes go to a temporary file beside the
// target first and are moved onto the target's name only when they are all on disk. A failure at any step
// leaves the old file as it was and removes the temporary one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tarvik {

// The new content of `target`, written and flushed to a temporary file in the target's folder. Until
// MoveIntoPlace succeeds, destroying it deletes the temporary file.
class StagedFile {
public:
    // Nothing when the temporary file cannot be created or written (a missing or read-only folder, a full
    // disk).
    static std::optional<StagedFile> Write(const std::wstring& target, std::span<const std::uint8_t> bytes);

    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&&) = delete;
    StagedFile(const StagedFile&) = delete;
    ~StagedFile();

    const std::wstring& Target() const { return target_; }
    const std::wstring& TemporaryPath() const { return temporary_; }

    // Moves the temporary file onto the target, replacing a file of that name. False when the system
    // refuses (the target is in use or is a folder); the staged file then stays for another attempt.
    bool MoveIntoPlace();

private:
    StagedFile(std::wstring target, std::wstring temporary);
    std::wstring target_;
    std::wstring temporary_; // empty once moved into place
};

// Write + MoveIntoPlace: true when `path` now holds exactly `bytes`; false leaves the old file.
bool WriteFileReplacing(const std::wstring& path, std::span<const std::uint8_t> bytes);

} // namespace tarvik
