#include "tools/drivers/backup_rules.h"

#include "common/ascii_text.h"
#include "common/file_names.h"

#include <array>

namespace tarvik::drivers {
namespace {

enum class Base { System, Windows };

struct ExtensionFolder {
    std::wstring_view extension;
    Base base;
    std::wstring_view below; // with the backslashes on both sides
};

constexpr std::array<ExtensionFolder, 8> kExtensionFolders = {{
    {L".exe", Base::System, L"\\"},
    {L".dll", Base::System, L"\\"},
    {L".sys", Base::System, L"\\drivers\\"},
    {L".hlp", Base::Windows, L"\\help\\"},
    {L".chm", Base::Windows, L"\\help\\"},
    {L".icm", Base::System, L"\\spool\\drivers\\color\\"},
    {L".inf", Base::Windows, L"\\inf\\"},
    {L".tvp", Base::Windows, L"\\nview\\"},
}};

constexpr std::wstring_view kInfFolder = L"\\inf\\";
constexpr std::wstring_view kBackupFolderName = L"drivers";
constexpr std::wstring_view kCharsNotInFolderNames = L"/\\*:?\"<>|";
constexpr wchar_t kLastControlChar = 0x1F;
constexpr std::wstring_view kReservedNameMark = L"_";

// The extension with its dot, in lower case; empty when the name has none.
std::wstring LowerExtension(std::wstring_view fileName) {
    const std::size_t dot = fileName.rfind(L'.');
    return dot == std::wstring_view::npos ? std::wstring() : AsciiLower(fileName.substr(dot));
}

} // namespace

std::wstring SearchFolderFor(std::wstring_view fileName, const SystemFolders& folders) {
    const std::wstring extension = LowerExtension(fileName);
    for (const auto& entry : kExtensionFolders)
        if (extension == entry.extension)
            return (entry.base == Base::System ? folders.system : folders.windows) + std::wstring(entry.below);
    return folders.system + L"\\";
}

std::wstring InfPathFor(std::wstring_view windowsDir, std::wstring_view infPathValue) {
    if (!IsPlainFileName(infPathValue))
        return {};
    return std::wstring(windowsDir) + std::wstring(kInfFolder) + std::wstring(infPathValue);
}

std::wstring DeviceFolderName(std::wstring_view description) {
    std::wstring kept;
    for (const wchar_t c : description)
        if (c > kLastControlChar && kCharsNotInFolderNames.find(c) == std::wstring_view::npos)
            kept.push_back(c);
    std::wstring_view name = TrimBlanks(kept);
    while (!name.empty() && (name.back() == L'.' || name.back() == L' '))
        name.remove_suffix(1);
    if (name.empty())
        return std::wstring(kUnnamedDeviceFolder);
    if (IsReservedDeviceName(name))
        return std::wstring(kReservedNameMark) + std::wstring(name);
    return std::wstring(name);
}

std::wstring DefaultBackupFolder(std::wstring_view appDir) {
    return WithTrailingBackslash(std::wstring(appDir)) + std::wstring(kBackupFolderName);
}

std::wstring MissingFolderQuestion(std::wstring_view folder) {
    return L"目录" + std::wstring(folder) + L"不存在\r\n是否创建?";
}

std::wstring BelowFolder(std::wstring_view folder, std::wstring_view name) {
    return WithTrailingBackslash(std::wstring(folder)) + std::wstring(name);
}

} // namespace tarvik::drivers
