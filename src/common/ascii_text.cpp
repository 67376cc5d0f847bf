#include "common/ascii_text.h"

namespace tarvik {

std::wstring AsciiUpper(std::wstring_view text) {
    std::wstring upper(text);
    for (auto& c : upper)
        c = AsciiUpper(c);
    return upper;
}

std::wstring AsciiLower(std::wstring_view text) {
    std::wstring lower(text);
    for (auto& c : lower)
        c = AsciiLower(c);
    return lower;
}

bool EqualIgnoringAsciiCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
            return false;
    return true;
}

std::wstring_view TrimBlanks(std::wstring_view text) {
    while (!text.empty() && text.front() <= kLastBlank)
        text.remove_prefix(1);
    while (!text.empty() && text.back() <= kLastBlank)
        text.remove_suffix(1);
    return text;
}

} // namespace tarvik
