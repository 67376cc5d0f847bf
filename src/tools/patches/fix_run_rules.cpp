#include "tools/patches/fix_run_rules.h"

#include "common/ansi.h"
#include "common/ascii_text.h"
#include "common/file_names.h"
#include "tools/patches/fix_catalogue.h"
#include "tools/patches/patch_texts.h"

namespace tarvik::patches {
namespace {

constexpr std::wstring_view kForbiddenInName = L"\\/:*?\"<>|";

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
