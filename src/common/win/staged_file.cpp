#include "common/win/staged_file.h"

#include <windows.h>

#include <algorithm>

namespace tarvik {
namespace {

constexpr wchar_t kTemporaryPrefix[] = L"tvk";

// The folder part of a path ("." for a bare name), for GetTempFileName.
std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return L".";
    if (slash == 0 || (slash == 2 && path[1] == L':'))
        return path.substr(0, slash + 1); // a root keeps its backslash
    return path.substr(0, slash);
}

bool WriteAll(HANDLE file, std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kPiece = 1u << 20;
    for (std::size_t offset = 0; offset < bytes.size();) {
        const DWORD length = static_cast<DWORD>(std::min(kPiece, bytes.size() - offset));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + offset, length, &written, nullptr) || written == 0)
            return false;
        offset += written;
    }
    return FlushFileBuffers(file) != FALSE;
}

} // namespace

StagedFile::StagedFile(std::wstring target, std::wstring temporary)
    : target_(std::move(target)), temporary_(std::move(temporary)) {}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : target_(std::move(other.target_)), temporary_(std::move(other.temporary_)) {
    other.temporary_.clear();
}

StagedFile::~StagedFile() {
    if (!temporary_.empty())
        DeleteFileW(temporary_.c_str());
}

std::optional<StagedFile> StagedFile::Write(const std::wstring& target, std::span<const std::uint8_t> bytes) {
    wchar_t temporary[MAX_PATH] = {};
    if (GetTempFileNameW(FolderOf(target).c_str(), kTemporaryPrefix, 0, temporary) == 0)
        return std::nullopt;
    StagedFile staged(target, temporary); // from here on the temporary file goes away on failure
    HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const bool written = WriteAll(file, bytes);
    const bool closed = CloseHandle(file) != FALSE;
    if (!written || !closed)
        return std::nullopt;
    return staged;
}

bool StagedFile::MoveIntoPlace() {
    if (temporary_.empty())
        return false;
    if (!MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return false;
    temporary_.clear();
    return true;
}

bool WriteFileReplacing(const std::wstring& path, std::span<const std::uint8_t> bytes) {
    auto staged = StagedFile::Write(path, bytes);
    return staged && staged->MoveIntoPlace();
}

} // namespace tarvik
