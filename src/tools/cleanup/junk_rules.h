// What counts as junk: the list's groups, the extension table, the deep clean's seven extension passes with
// the bucketing that lets one walk give their rows in their order, and the size text of byte counts.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::cleanup {

// Group ids of the junk list (there is no group 5).
enum JunkGroup : int {
    kGroupTempFiles = 0,
    kGroupLogs = 1,
    kGroupIndexes = 2,
    kGroupFragments = 3,
    kGroupBackups = 4,
    kGroupRecycled = 6,
    kGroupPrefetch = 7,
    kGroupTempFolder = 8,
    kNotJunk = -1,
};

struct GroupInfo {
    int id;
    std::wstring_view header;
};

// The eight groups in the order they are shown.
const std::vector<GroupInfo>& JunkGroups();
std::wstring_view GroupHeader(int groupId);

// The file name's extension from its last dot (dot included), in upper case; empty without a dot.
std::wstring ExtensionOf(std::wstring_view fileName);
// Group of an upper-case extension (".TMP" -> 0), kNotJunk for any other.
int GroupOfExtension(std::wstring_view upperExtension);

// Where an extension pass walks from.
enum class PassRoot { SystemDrive, WindowsDirectory };

struct ExtensionPass {
    PassRoot root;
    std::wstring_view extension; // as the pass is given it: lower case with its dot
    int group;
};

// The deep clean's passes, in the order their rows are listed.
inline constexpr ExtensionPass kDeepCleanPasses[] = {
    {PassRoot::SystemDrive, L".tmp", kGroupTempFiles},    {PassRoot::SystemDrive, L"._mp", kGroupTempFiles},
    {PassRoot::SystemDrive, L".log", kGroupLogs},         {PassRoot::SystemDrive, L".gid", kGroupIndexes},
    {PassRoot::SystemDrive, L".chk", kGroupFragments},    {PassRoot::SystemDrive, L".old", kGroupBackups},
    {PassRoot::WindowsDirectory, L".bak", kGroupBackups},
};
inline constexpr int kDeepCleanPassCount = static_cast<int>(std::size(kDeepCleanPasses));

// Whether one extension pass takes a file of this name: its upper-case extension equals the pass's.
bool PassTakes(std::wstring_view fileExt, std::wstring_view fileName);

struct JunkRow {
    std::wstring path;
    int group;
};

// Collects the hits of one walk of the system drive per pass, so that they can be listed as the seven
// separate walks would list them: all rows of the first pass in walk order, then the second's, and so on.
// The walk of the Windows directory is a part of the drive's walk (the drive root is the Windows
// directory's drive), so walk order inside it is the same either way.
class DeepCleanBuckets {
public:
    DeepCleanBuckets();
    // The pass that takes a file, or -1. `insideWindowsDirectory`: the file lies below the Windows directory.
    static int PassFor(std::wstring_view fileName, bool insideWindowsDirectory);
    void Add(int pass, std::wstring path);
    // The rows in pass order (each pass's rows in the order they were added).
    std::vector<JunkRow> InPassOrder() const;
    std::size_t Count() const;

private:
    std::vector<std::vector<std::wstring>> buckets_;
};

// The size text of a byte count: "1023Byte", "1.00 Kb", "1.00 Mb", "    1.00 Gb" (the number padded to
// eight characters). Negative counts take the "Byte" form. `decimalSeparator` is the system's.
std::wstring SizeText(std::int64_t bytes, wchar_t decimalSeparator = L'.');

} // namespace tarvik::cleanup
