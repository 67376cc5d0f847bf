#include "tools/drivers/driver_backup.h"

#include "common/ascii_text.h"
#include "common/error.h"
#include "common/file_io.h"
#include "common/file_names.h"
#include "common/win/registry.h"
#include "common/win/system_routines.h"
#include "tools/drivers/inf_reader.h"

#include <filesystem>
#include <system_error>

namespace tarvik::drivers {
namespace {

constexpr std::wstring_view kInfPathValue = L"InfPath";
constexpr std::wstring_view kDriverDescValue = L"DriverDesc";
constexpr std::wstring_view kProviderNameValue = L"ProviderName";
// No INF file comes near this; a larger file in the inf folder is not read.
constexpr std::uintmax_t kMaxInfBytes = 16u * 1024 * 1024;
// The longest key name the registry allows, with its terminating zero.
constexpr DWORD kMaxKeyNameChars = 256;

// RegOpenKeyEx takes paths relative to the root, without a leading backslash.
std::wstring RelativeKeyPath(const std::wstring& keyPath) {
    const std::size_t first = keyPath.find_first_not_of(L'\\');
    return first == std::wstring::npos ? std::wstring() : keyPath.substr(first);
}

std::vector<std::wstring> SubKeyNames(const RegKey& key) {
    std::vector<std::wstring> names;
    if (!key)
        return names;
    wchar_t name[kMaxKeyNameChars];
    for (DWORD index = 0;; ++index) {
        DWORD length = kMaxKeyNameChars;
        const LONG result = RegEnumKeyExW(key.Handle(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result == ERROR_SUCCESS)
            names.emplace_back(name, length);
        else if (result != ERROR_MORE_DATA)
            break;
    }
    return names;
}

// The text of the file, or nothing when it is missing, unreadable or larger than any INF file.
std::wstring ReadInfText(const std::wstring& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxInfBytes)
        return {};
    try {
        return DecodeInfText(ReadFileBytes(path));
    } catch (const TarvikError&) {
        return {};
    }
}

bool IsDirectory(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

std::wstring ReadRegString(HKEY root, const std::wstring& keyPath, const std::wstring& valueName,
                           const std::wstring& defaultValue) {
    const RegKey key = RegKey::Open(root, RelativeKeyPath(keyPath));
    return key.ReadString(valueName).value_or(defaultValue);
}

std::vector<std::wstring> GetSubKeyNames(HKEY root, const std::wstring& keyPath) {
    return SubKeyNames(RegKey::Open(root, RelativeKeyPath(keyPath)));
}

std::vector<DeviceClass> ReadDeviceClasses() {
    std::vector<DeviceClass> classes;
    const RegKey classRoot = RegKey::Open(HKEY_LOCAL_MACHINE, RelativeKeyPath(std::wstring(kClassKeyPath)));
    for (const auto& className : SubKeyNames(classRoot)) {
        const RegKey classKey = RegKey::Open(classRoot.Handle(), className);
        DeviceClass deviceClass{className, classKey.ReadString(L"").value_or(L""), {}};
        for (const auto& instanceName : SubKeyNames(classKey)) {
            const RegKey instanceKey = RegKey::Open(classKey.Handle(), instanceName);
            deviceClass.instances.push_back({instanceName,
                                             instanceKey.ReadString(std::wstring(kDriverDescValue)).value_or(L""),
                                             instanceKey.ReadString(std::wstring(kProviderNameValue))});
        }
        classes.push_back(std::move(deviceClass));
    }
    return classes;
}

std::vector<TDriverRow> ListDriverDevices(bool otherThanMicrosoftOnly) {
    return DriverDeviceRows(ReadDeviceClasses(), otherThanMicrosoftOnly);
}

SystemFolders CurrentSystemFolders() {
    wchar_t windows[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    std::wstring windowsDir(windows, length < MAX_PATH ? length : 0);
    if (!windowsDir.empty() && windowsDir.back() == L'\\')
        windowsDir.pop_back();
    return {SystemDir(), windowsDir};
}

std::wstring GetInfPath(const std::wstring& deviceKeyPath) {
    return InfPathFor(CurrentSystemFolders().windows,
                      ReadRegString(HKEY_LOCAL_MACHINE, deviceKeyPath, std::wstring(kInfPathValue), L""));
}

std::optional<std::wstring> FindFileInDir(const std::wstring& folder, const std::wstring& fileName) {
    // Asking for the name itself instead of walking the whole folder: the system finds it by its long or its
    // short name and gives its spelling on disk, which must then be the name asked for.
    if (!IsPlainFileName(fileName))
        return std::nullopt;
    const std::wstring directory = WithTrailingBackslash(folder);
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW((directory + fileName).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::optional<std::wstring> found;
    do {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            EqualIgnoringAsciiCase(entry.cFileName, fileName)) {
            found = directory + entry.cFileName;
            break;
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return found;
}

std::vector<std::wstring> CollectDriverFiles(const std::wstring& deviceKeyPath) {
    const SystemFolders folders = CurrentSystemFolders();
    const std::wstring infPath = GetInfPath(deviceKeyPath);
    std::vector<std::wstring> files;
    if (infPath.empty())
        return files;
    for (const auto& name : ReadInfSectionKeys(ReadInfText(infPath), kSourceDisksFilesSection)) {
        if (!IsPlainFileName(name))
            continue;
        if (auto path = FindFileInDir(SearchFolderFor(name, folders), name))
            files.push_back(std::move(*path));
    }
    files.push_back(infPath);
    return files;
}

bool CopyDriverFiles(const std::wstring& description, const std::wstring& backupFolder,
                     const std::vector<std::wstring>& files, const std::function<void()>& beforeEachFile) {
    const std::wstring deviceFolder = BelowFolder(backupFolder, DeviceFolderName(description));
    if (!IsDirectory(deviceFolder) && !CreateDirectoryW(deviceFolder.c_str(), nullptr))
        return false;
    for (const auto& file : files) {
        if (beforeEachFile)
            beforeEachFile();
        const std::wstring name(TrimBlanks(FileNameOf(file)));
        if (!name.empty())
            CopyFileW(file.c_str(), BelowFolder(deviceFolder, name).c_str(), FALSE);
    }
    return true;
}

} // namespace tarvik::drivers
