#include "common/file_names.h"

#include "common/ascii_text.h"

#include <array>

namespace tarvik {
namespace {

constexpr std::wstring_view kCharsNotInNames = L"\\/:*?\"<>|";
constexpr wchar_t kLastControlChar = 0x1F;
// MAX_PATH of the Windows headers: the longest plain path, its terminating zero included.
constexpr std::size_t kMaxPlainPathChars = 260;
constexpr std::wstring_view kExtendedLengthPrefix = L"\\\\?\\";

bool IsDrivePath(std::wstring_view path) {
    return path.size() >= 3 && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
           path[1] == L':' && path[2] == L'\\';
}

// The digits after COM and LPT: 1 to 9, and the superscripts ¹ ² ³ that Windows treats alike.
bool IsPortDigit(wchar_t c) {
    return (c >= L'1' && c <= L'9') || c == L'\u00B9' || c == L'\u00B2' || c == L'\u00B3';
}

} // namespace

bool IsReservedDeviceName(std::wstring_view name) {
    static constexpr std::array<std::wstring_view, 6> kPlain = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    static constexpr std::array<std::wstring_view, 2> kPorts = {L"COM", L"LPT"};
    std::wstring_view base = name.substr(0, name.find(L'.'));
    while (!base.empty() && base.back() == L' ')
        base.remove_suffix(1);
    for (const auto reserved : kPlain)
        if (EqualIgnoringAsciiCase(base, reserved))
            return true;
    if (base.size() == 4 && IsPortDigit(base[3]))
        for (const auto port : kPorts)
            if (EqualIgnoringAsciiCase(base.substr(0, 3), port))
                return true;
    return false;
}

bool IsPlainFileName(std::wstring_view name) {
    if (name.empty() || name == L"." || name.find(L"..") != std::wstring_view::npos)
        return false;
    for (const wchar_t c : name)
        if (c <= kLastControlChar || kCharsNotInNames.find(c) != std::wstring_view::npos)
            return false;
    return true;
}

std::wstring WithTrailingBackslash(std::wstring path) {
    if (path.empty() || path.back() != L'\\')
        path.push_back(L'\\');
    return path;
}

std::wstring ExtendedLengthPath(std::wstring_view path) {
    if (path.size() < kMaxPlainPathChars || !IsDrivePath(path))
        return std::wstring(path);
    return std::wstring(kExtendedLengthPrefix) + std::wstring(path);
}

std::wstring_view FileNameOf(std::wstring_view path) {
    const std::size_t slash = path.rfind(L'\\');
    return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

} // namespace tarvik
