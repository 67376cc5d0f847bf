// The junk cleaner's walks over the file system: the system locations, one folder pass (a whole folder or
// one extension), the deep clean's seven extension passes in one walk of the system drive, and the plain
// walk of the junk threads. No walk lists or enters a reparse point (junction, symbolic link): what lies
// behind a link is never sized, listed or deleted.
#pragma once

#include "tools/cleanup/junk_rules.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace tarvik::cleanup {

struct SystemLocations {
    std::wstring windowsDirectory; // as the system reports it, blanks trimmed
    std::wstring driveRoot;        // the Windows directory's drive letter followed by ":\"

    static SystemLocations OfThisSystem();
    static SystemLocations ForWindowsDirectory(const std::wstring& windowsDirectory);
    // The three folders of the whole-folder passes, in walk order: "recycled" in the drive root, "prefetch"
    // and "temp" in the Windows directory.
    std::vector<std::wstring> JunkFolders() const;
    // The folder a file of the group was found under, which its deletion must not leave: the whole-folder
    // pass's folder, or the drive root for the deep clean's extension passes.
    std::wstring ScanRootOf(int group) const;
};

// The groups of the three whole-folder passes, in the order of JunkFolders().
inline constexpr int kJunkFolderGroups[] = {kGroupRecycled, kGroupPrefetch, kGroupTempFolder};

// What a walk asks of its caller while it runs (all optional).
struct WalkHooks {
    std::function<bool()> stopRequested;                       // checked before each directory and file
    std::function<void()> perEntry;                            // at every directory entry (message processing)
    std::function<void(const std::wstring& path)> enterFolder; // each folder walked (the status label)
};

using RowSink = std::function<void(const std::wstring& path, int group)>;
using SizeOfFile = std::function<std::int32_t(const std::wstring& path)>;

// One pass over a folder tree. `fileExt` ".*" takes every file in group `gpid`; an extension such as ".tmp"
// takes the files with that extension (any case) in the extension's group. A file is taken when its size
// is not negative (files that are held open elsewhere or cannot be read are left out). After a stop
// request no folder is entered and an extension pass takes no file; a whole-folder pass lists the rest of
// the folder it is in.
void ListFolderPass(const std::wstring& path, const std::wstring& fileExt, int gpid, const WalkHooks& hooks,
                    const SizeOfFile& sizeOf, const RowSink& addone);

// The deep clean's seven extension passes with one walk of the system drive: the rows, groups and order
// are those of the seven separate passes, with one size query per candidate file.
void ListDeepClean(const SystemLocations& locations, const WalkHooks& hooks, const SizeOfFile& sizeOf,
                   const RowSink& addone);

// Every file below `path` (depth first, in the order the file system gives them), without hooks.
void ForEachFile(const std::wstring& path, const std::function<void(const std::wstring& file)>& visit);

// The system's decimal separator for the size text.
wchar_t SystemDecimalSeparator();

} // namespace tarvik::cleanup
