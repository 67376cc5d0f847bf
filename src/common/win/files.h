// Files and folders as the tools ask about them: whether a path is a file or a folder, a file's size,
// recycling, and walking the entries of a folder.
#pragma once

#include "common/win/handle.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace tarvik {

// Whether anything (file or folder) is found at the path.
bool PathExists(const std::wstring& path);
// Whether the path names an existing file (not a folder).
bool IsFile(const std::wstring& path);
// Whether the path names an existing folder.
bool IsDirectory(const std::wstring& path);

// 0 for a missing file, -1 when it exists but cannot be opened for reading without sharing (held open
// elsewhere), otherwise the low 32 bits of its size as a signed number.
std::int32_t FileSizeOf(const std::wstring& path);

// Deletes a file or a folder with its contents to the recycle bin, silently. The shell's name list is sized
// to the path, so no length overruns anything; a path the shell refuses (too long, missing) gives false.
bool RecycleFile(const std::wstring& path);

// The entries that match a pattern ("C:\dir\*", "C:\dir\*.tmp"), one after the other, in the order the
// file system lists them ("." and ".." included where it lists them):
//     for (FileFind find(folder + L"\\*"); find; find.Next()) { const WIN32_FIND_DATAW& entry = find.Entry(); }
class FileFind {
public:
    explicit FileFind(const std::wstring& pattern);

    // Whether an entry is at hand: false when nothing matched, or once Next found no more.
    explicit operator bool() const { return found_; }
    const WIN32_FIND_DATAW& Entry() const { return entry_; }
    // The entry is "." or "..", the folder itself or its parent.
    bool IsDotEntry() const;
    bool IsDirectory() const { return (entry_.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    void Next();

private:
    FindHandle search_;
    WIN32_FIND_DATAW entry_{};
    bool found_ = false;
};

} // namespace tarvik
