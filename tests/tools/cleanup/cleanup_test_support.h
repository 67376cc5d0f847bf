// Fixtures of the junk cleaner's Windows tests: files of a given size, files held open, and files planted
// in the prefix's real system folders (removed again at the end of the test); links come from folder_link.h.
#pragma once

#include "folder_link.h"
#include "temp_dir.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace tarvik::test {

inline void WriteFileOfSize(const std::wstring& path, std::size_t size) {
    TempDir::WriteFile(path, std::string(size, 'j'));
}

// Holds a file open for reading with read sharing, as another program would.
class HeldOpen {
public:
    explicit HeldOpen(const std::wstring& path)
        : handle_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~HeldOpen() {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool Holding() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// Files and folders planted in real folders of the prefix (C:\recycled, the Windows "temp"...); everything
// planted is removed at the end, and so are the folders it had to create.
class Planted {
public:
    ~Planted() {
        for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
            SetFileAttributesW(it->c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(it->c_str());
        }
        for (auto it = folders_.rbegin(); it != folders_.rend(); ++it)
            RemoveDirectoryW(it->c_str());
    }
    void Folder(const std::wstring& path) {
        if (CreateDirectoryW(path.c_str(), nullptr))
            folders_.push_back(path);
    }
    std::wstring File(const std::wstring& path, std::size_t size = 16) {
        WriteFileOfSize(path, size);
        files_.push_back(path);
        return path;
    }

private:
    std::vector<std::wstring> files_;
    std::vector<std::wstring> folders_;
};

} // namespace tarvik::test
