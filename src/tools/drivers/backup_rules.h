// Rules of the driver backup: the folder each file an INF file lists is looked for in, where a device's INF file
// is, the folder a device's files are copied into, and the default backup folder.
#pragma once

#include <string>
#include <string_view>

namespace tarvik::drivers {

// The two system folders the search starts from, each without a trailing backslash.
struct SystemFolders {
    std::wstring system;  // "C:\WINDOWS\system32"
    std::wstring windows; // "C:\WINDOWS"
};

// The section of an INF file that lists the driver's files (its undecorated form only).
inline constexpr std::wstring_view kSourceDisksFilesSection = L"SourceDisksFiles";

// The folder a driver file is looked for in, by its extension (letters compared in lower case): ".sys" in
// drivers, ".hlp" and ".chm" in the help folder, ".icm" in the colour profiles, ".inf" in the inf folder, ".tvp"
// in nview, everything else (".exe", ".dll" ...) in the system folder. The result ends in a backslash.
std::wstring SearchFolderFor(std::wstring_view fileName, const SystemFolders& folders);

// The full path of a device's INF file: the Windows folder + "\inf\" + the device's "InfPath" value. Empty when
// the value is not a plain file name: a value such as "..\..\x" must not make the backup read another place.
std::wstring InfPathFor(std::wstring_view windowsDir, std::wstring_view infPathValue);

// The name of the folder below the backup folder that receives a device's files: the device description
// without / \ * : ? " < > | and control characters, without blanks at either end and without the dots and
// blanks Windows would drop from its end. A name that would leave nothing, or that Windows reserves for a
// device (CON, NUL, COM1 ...), is replaced: kUnnamedDeviceFolder for the first, "_" + the name for the second.
std::wstring DeviceFolderName(std::wstring_view description);
inline constexpr std::wstring_view kUnnamedDeviceFolder = L"未命名设备";

// The backup folder first offered: the program's directory + "drivers".
std::wstring DefaultBackupFolder(std::wstring_view appDir);

// The texts of the backup run.
inline constexpr std::wstring_view kBrowseTitle = L"请选择要备份到哪里";
inline constexpr std::wstring_view kQuestionTitle = L"提示";
inline constexpr std::wstring_view kBackingUpCaption = L"备份中...";
inline constexpr std::wstring_view kBackupCaption = L"备份";
inline constexpr std::wstring_view kBackupDoneText = L"驱动备份完毕！";

// The question asked when the backup folder does not exist: "目录" + folder + "不存在" CR LF "是否创建?".
std::wstring MissingFolderQuestion(std::wstring_view folder);

// A name below a folder: one backslash between them, also when the folder is a drive root such as "D:\".
std::wstring BelowFolder(std::wstring_view folder, std::wstring_view name);

} // namespace tarvik::drivers
