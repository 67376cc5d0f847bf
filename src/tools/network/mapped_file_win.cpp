// Windows: a read-only mapping without a name, so two readers (or another program) never share or
// collide on a global mapping object.
#include "tools/network/mapped_file.h"

#include <windows.h>

namespace tarvik::network {

MapFailure MappedFile::Open(const std::filesystem::path& path) {
    Close();
    const std::wstring name = path.wstring();
    if (GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES)
        return MapFailure::Missing;
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE file =
        CreateFileW(name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return MapFailure::SizeUnreadable;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        CloseHandle(file);
        return MapFailure::SizeUnreadable;
    }
    if (size.QuadPart == 0) {
        CloseHandle(file);
        return MapFailure::Empty;
    }
    if (static_cast<unsigned long long>(size.QuadPart) > SIZE_MAX) {
        CloseHandle(file);
        return MapFailure::MappingFailed;
    }
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping == nullptr) {
        CloseHandle(file);
        return MapFailure::MappingFailed;
    }
    void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    if (view == nullptr) {
        CloseHandle(mapping);
        CloseHandle(file);
        return MapFailure::ViewFailed;
    }
    file_ = file;
    mapping_ = mapping;
    data_ = static_cast<const std::uint8_t*>(view);
    size_ = static_cast<std::size_t>(size.QuadPart);
    return MapFailure::None;
}

void MappedFile::Close() {
    if (data_ != nullptr)
        UnmapViewOfFile(data_);
    if (mapping_ != nullptr)
        CloseHandle(mapping_);
    if (file_ != nullptr)
        CloseHandle(file_);
    data_ = nullptr;
    size_ = 0;
    mapping_ = nullptr;
    file_ = nullptr;
}

} // namespace tarvik::network
