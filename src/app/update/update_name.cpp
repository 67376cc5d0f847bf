#include "app/update/update_name.h"

#include "common/file_names.h"

namespace tarvik::app::update {
namespace {

constexpr std::wstring_view kForbiddenChars = L"<>:\"|?*";

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool IsSafePart(std::wstring_view part) {
    if (part.empty() || part == L"." || part == L"..")
        return false;
    // The system drops trailing dots and blanks, so "a.exe." would be another name for "a.exe" and "..."
    // would be no name at all.
    if (part.back() == L'.' || part.back() == L' ')
        return false;
    for (const wchar_t c : part)
        if (c < 32 || kForbiddenChars.find(c) != std::wstring_view::npos)
            return false;
    return !IsReservedDeviceName(part);
}

} // namespace

bool IsSafeUpdateName(std::wstring_view name) {
    if (name.empty() || IsSeparator(name.front()))
        return false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !IsSeparator(name[i]))
            continue;
        if (!IsSafePart(name.substr(start, i - start)))
            return false;
        start = i + 1;
    }
    return true;
}

std::wstring LocalUpdatePath(const std::wstring& appDir, std::wstring_view name) {
    std::wstring path = appDir + std::wstring(name);
    for (std::size_t i = appDir.size(); i < path.size(); ++i)
        if (path[i] == L'/')
            path[i] = L'\\';
    return path;
}

} // namespace tarvik::app::update
