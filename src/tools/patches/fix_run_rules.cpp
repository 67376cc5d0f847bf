#include "tools/patches/fix_run_rules.h"

#include "common/ansi.h"
#include "common/ascii_text.h"
#include "tools/patches/fix_catalogue.h"
#include "tools/patches/patch_texts.h"

#include <array>

namespace tarvik::patches {
namespace {

constexpr std::wstring_view kForbiddenInName = L"\\/:*?\"<>|";

bool IsReservedDeviceName(std::wstring_view name) {
    // "NUL.exe" opens the device as well: the part before the first dot counts.
    const std::wstring stem = AsciiUpper(name.substr(0, name.find(L'.')));
    static constexpr std::array<std::wstring_view, 4> kDevices = {L"CON", L"PRN", L"AUX", L"NUL"};
    for (const auto device : kDevices)
        if (TrimBlanks(stem) == device)
            return true;
    return stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT")) && stem[3] >= L'1' &&
           stem[3] <= L'9';
}

bool IsHttpScheme(std::wstring_view scheme) {
    return EqualIgnoringAsciiCase(scheme, L"http") || EqualIgnoringAsciiCase(scheme, L"https");
}

} // namespace

std::optional<std::wstring> InstallerFileName(std::wstring_view url) {
    if (url.find_first_of(L"?#") != std::wstring_view::npos)
        return std::nullopt;
    const std::size_t schemeEnd = url.find(L"://");
    if (schemeEnd == std::wstring_view::npos || !IsHttpScheme(url.substr(0, schemeEnd)))
        return std::nullopt;
    const std::size_t pathStart = url.find(L'/', schemeEnd + 3);
    if (pathStart == std::wstring_view::npos)
        return std::nullopt;
    const std::wstring_view name = url.substr(url.rfind(L'/') + 1);
    if (name.empty() || name == L"." || name == L"..")
        return std::nullopt;
    for (const wchar_t c : name)
        if (c < L' ' || kForbiddenInName.find(c) != std::wstring_view::npos)
            return std::nullopt;
    if (name.back() == L'.' || name.back() == L' ' || IsReservedDeviceName(name))
        return std::nullopt;
    return std::wstring(name);
}

std::optional<std::wstring> ProgressText(std::uint64_t received, std::uint64_t total) {
    if (total == 0)
        return std::nullopt;
    return (std::to_wstring(received * 100 / total) + L"%").substr(0, kMaxLevelBytes);
}

std::string LevelBytes(std::wstring_view text) {
    std::string bytes;
    for (std::size_t length = 1; length <= text.size(); ++length) {
        std::string longer = WideToAnsi(text.substr(0, length));
        if (longer.size() > kMaxLevelBytes)
            break;
        bytes = std::move(longer);
    }
    return bytes;
}

std::wstring LevelText(std::wstring_view text) {
    return AnsiToWide(LevelBytes(text));
}

std::optional<std::wstring> OneClickRowAfterFix(std::wstring_view current) {
    if (current == kOneClickBusy)
        return std::wstring(kOneClickDone);
    return std::nullopt;
}

} // namespace tarvik::patches
