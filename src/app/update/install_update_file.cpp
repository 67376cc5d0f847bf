#include "app/update/install_update_file.h"

#include "app/update/move_file_aside.h"
#include "common/win/files.h"
#include "common/win/staged_file.h"

#include <windows.h>

#include <filesystem>

namespace tarvik::app::update {

bool InstallUpdateFile(const std::wstring& path, std::span<const std::uint8_t> bytes) {
    std::error_code ignored; // a folder that cannot be made shows as a failed write below
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);

    auto staged = tarvik::StagedFile::Write(path, bytes);
    if (!staged)
        return false;
    if (staged->MoveIntoPlace())
        return true;
    if (!IsFile(path))
        return false;
    const auto aside = MoveFileAside(path);
    if (!aside)
        return false;
    if (staged->MoveIntoPlace())
        return true;
    MoveFileExW(aside->c_str(), path.c_str(), 0); // give the old file its name back
    return false;
}

} // namespace tarvik::app::update
