// The readable sources of the data files (UTF-8 text under data/), from which tarvik-data packs the files
// and into which it unpacks them. One record per block: a "[kind]" line, then "name = value" lines. Lines
// starting with "#" are comments, blank lines are skipped, names and values are trimmed of blanks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

struct SourceField {
    std::string name;
    std::string value; // UTF-8
    std::size_t line = 0;
};

struct SourceBlock {
    std::string kind;
    std::size_t line = 0;
    std::vector<SourceField> fields;
};

// The blocks in file order. Throws TarvikError naming the line of a block of another kind than `kinds`, a
// field before the first block, or a line that is neither.
std::vector<SourceBlock> ParseSourceBlocks(std::string_view utf8, std::initializer_list<std::string_view> kinds);

[[noreturn]] void FailSourceLine(std::size_t line, const std::wstring& why);
[[noreturn]] void FailUnknownField(const SourceField& field);
// A decimal 32-bit number; anything else fails naming the line.
std::int32_t SourceNumber(const SourceField& field);
// The value as ANSI bytes of the system code page, as the records store their texts.
std::string SourceAnsi(const SourceField& field);

// Writes a source that ParseSourceBlocks reads back to the same records.
class SourceWriter {
public:
    // `heading`: comment lines (each starting with "#") that open the file.
    explicit SourceWriter(std::string heading) : text_(std::move(heading)) {}
    void Block(std::string_view kind);
    void Field(std::string_view name, std::int32_t number);
    // A stored ANSI text. One that cannot come back unchanged (a line break, blanks at either end, bytes
    // that are no text of the code page) throws TarvikError naming the field.
    void Field(std::string_view name, const std::string& ansi);
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

} // namespace tarvik
