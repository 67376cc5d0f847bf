// Native build: a private read-only mmap of the whole file.
#include "tools/network/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace tarvik::network {

MapFailure MappedFile::Open(const std::filesystem::path& path) {
    Close();
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return MapFailure::Missing;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return MapFailure::SizeUnreadable;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return MapFailure::SizeUnreadable;
    }
    if (info.st_size == 0) {
        ::close(fd);
        return MapFailure::Empty;
    }
    void* view = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (view == MAP_FAILED)
        return MapFailure::ViewFailed;
    data_ = static_cast<const std::uint8_t*>(view);
    size_ = static_cast<std::size_t>(info.st_size);
    return MapFailure::None;
}

void MappedFile::Close() {
    if (data_ != nullptr)
        ::munmap(const_cast<std::uint8_t*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
}

} // namespace tarvik::network
