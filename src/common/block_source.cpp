#include "common/block_source.h"

#include "common/ansi.h"
#include "common/error.h"
#include "common/utf8.h"

#include <charconv>

namespace tarvik {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::wstring ExpectedLine(std::initializer_list<std::string_view> kinds) {
    std::wstring text = L"应为 ";
    for (const auto kind : kinds)
        text += L"[" + Utf8ToWide(kind) + L"]、";
    if (!text.empty() && text.back() == L'、')
        text.pop_back();
    return text + L" 或 名称 = 值";
}

} // namespace

[[noreturn]] void FailSourceLine(std::size_t line, const std::wstring& why) {
    throw TarvikError(L"第 " + std::to_wstring(line) + L" 行: " + why);
}

[[noreturn]] void FailUnknownField(const SourceField& field) {
    FailSourceLine(field.line, L"未知字段: " + Utf8ToWide(field.name));
}

std::vector<SourceBlock> ParseSourceBlocks(std::string_view utf8, std::initializer_list<std::string_view> kinds) {
    std::vector<SourceBlock> blocks;
    std::size_t lineNumber = 0;
    while (!utf8.empty()) {
        const std::size_t end = utf8.find('\n');
        const std::string_view line = Trim(utf8.substr(0, end));
        utf8 = end == std::string_view::npos ? std::string_view() : utf8.substr(end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            const std::string_view kind = line.substr(1, line.size() - 2);
            bool known = false;
            for (const auto candidate : kinds)
                known = known || candidate == kind;
            if (!known)
                FailSourceLine(lineNumber, ExpectedLine(kinds));
            blocks.push_back({std::string(kind), lineNumber, {}});
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            FailSourceLine(lineNumber, ExpectedLine(kinds));
        if (blocks.empty())
            FailSourceLine(lineNumber, L"字段不在任何记录中");
        blocks.back().fields.push_back(
            {std::string(Trim(line.substr(0, equals))), std::string(Trim(line.substr(equals + 1))), lineNumber});
    }
    return blocks;
}

std::int32_t SourceNumber(const SourceField& field) {
    std::int32_t result = 0;
    const char* first = field.value.data();
    const char* last = first + field.value.size();
    const auto [end, error] = std::from_chars(first, last, result);
    if (error != std::errc() || end != last)
        FailSourceLine(field.line, L"不是整数: " + Utf8ToWide(field.value));
    return result;
}

std::string SourceAnsi(const SourceField& field) {
    return WideToAnsi(Utf8ToWide(field.value));
}

void SourceWriter::Block(std::string_view kind) {
    text_ += "\n[" + std::string(kind) + "]\n";
}

void SourceWriter::Field(std::string_view name, std::int32_t number) {
    text_ += std::string(name) + " = " + std::to_string(number) + "\n";
}

void SourceWriter::Field(std::string_view name, const std::string& ansi) {
    const std::wstring wide = AnsiToWide(ansi);
    const std::string text = WideToUtf8(wide);
    if (WideToAnsi(wide) != ansi || text.find_first_of("\r\n") != std::string::npos || Trim(text) != text)
        throw TarvikError(Utf8ToWide(name) + L" 的文本不能写成一行: " + wide);
    text_ += std::string(name) + (text.empty() ? " =" : " = " + text) + "\n";
}

} // namespace tarvik
