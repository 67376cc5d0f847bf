#include "tools/drivers/inf_reader.h"

#include "common/ansi.h"
#include "common/ascii_text.h"
#include "common/utf8.h"

namespace tarvik::drivers {
namespace {

constexpr std::uint8_t kUtf16LeMark[] = {0xFF, 0xFE};
constexpr std::uint8_t kUtf8Mark[] = {0xEF, 0xBB, 0xBF};

template <std::size_t N> bool StartsWith(std::span<const std::uint8_t> bytes, const std::uint8_t (&mark)[N]) {
    if (bytes.size() < N)
        return false;
    for (std::size_t i = 0; i < N; ++i)
        if (bytes[i] != mark[i])
            return false;
    return true;
}

constexpr wchar_t kCommentStart = L';';
constexpr wchar_t kQuote = L'"';
constexpr wchar_t kSectionOpen = L'[';
constexpr wchar_t kSectionClose = L']';
constexpr wchar_t kKeyEnd = L'=';

// The line without its comment: from the first ";" that is not inside double quotes.
std::wstring_view WithoutComment(std::wstring_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == kQuote)
            quoted = !quoted;
        else if (line[i] == kCommentStart && !quoted)
            return line.substr(0, i);
    }
    return line;
}

// The name of a section header "[name]" (blanks around the name dropped); the whole rest of the line when the
// closing bracket is missing.
std::wstring_view SectionName(std::wstring_view header) {
    header.remove_prefix(1);
    const std::size_t close = header.find(kSectionClose);
    return TrimBlanks(close == std::wstring_view::npos ? header : header.substr(0, close));
}

std::wstring_view KeyOf(std::wstring_view line) {
    std::wstring_view key = TrimBlanks(line.substr(0, line.find(kKeyEnd)));
    if (key.size() >= 2 && key.front() == kQuote && key.back() == kQuote)
        key = TrimBlanks(key.substr(1, key.size() - 2));
    return key;
}

} // namespace

std::wstring DecodeInfText(std::span<const std::uint8_t> bytes) {
    if (StartsWith(bytes, kUtf16LeMark)) {
        std::wstring text;
        text.reserve(bytes.size() / 2);
        for (std::size_t i = sizeof(kUtf16LeMark); i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<wchar_t>(bytes[i] | bytes[i + 1] << 8));
        return text;
    }
    if (StartsWith(bytes, kUtf8Mark)) {
        const auto body = bytes.subspan(sizeof(kUtf8Mark));
        return Utf8ToWide(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
    }
    return AnsiToWide(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<std::wstring> ReadInfSectionKeys(std::wstring_view text, std::wstring_view section) {
    std::vector<std::wstring> keys;
    bool inSection = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring_view::npos)
            end = text.size();
        const std::wstring_view line = TrimBlanks(WithoutComment(text.substr(start, end - start)));
        start = end + 1;
        if (line.empty())
            continue;
        if (line.front() == kSectionOpen) {
            inSection = EqualIgnoringAsciiCase(SectionName(line), section);
            continue;
        }
        if (!inSection)
            continue;
        const std::wstring_view key = KeyOf(line);
        if (!key.empty())
            keys.emplace_back(key);
    }
    return keys;
}

} // namespace tarvik::drivers
