#include "tools/network/qqwry_lines.h"

#include "common/ansi.h"
#include "common/error.h"
#include "common/utf8.h"

#include <cstring>

namespace tarvik::network {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A tab-separated cell: an item can hold a tab or a line break only inside quotes; they become spaces.
std::string Cell(std::string_view ansi) {
    std::string text = WideToUtf8(AnsiToWide(ansi));
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return text;
}

} // namespace

std::string QQWryLineAnswers::Converted(const QQWryRecord& record) const {
    return format_ == QQWryAnswerFormat::Tsv ? Cell(record.country) + "\t" + Cell(record.area)
                                             : WideToUtf8(AnsiToWide(record.text));
}

std::string_view QQWryLineAnswers::LocationText(const QQWryRecord& record) {
    if (record.location == kQQWryLocationNotKept) {
        notKept_ = Converted(record);
        return notKept_;
    }
    if (record.location >= texts_.size()) {
        texts_.resize(record.location + 1);
        converted_.resize(record.location + 1);
    }
    if (!converted_[record.location]) {
        texts_[record.location] = Converted(record);
        converted_[record.location] = true;
    }
    return texts_[record.location];
}

void QQWryLineAnswers::Answer(std::string_view address, std::string& out) {
    const QQWryRecord record = data_.Record(data_.GetIPDataID(address));
    const std::string_view location = LocationText(record);
    if (format_ == QQWryAnswerFormat::Record) {
        AppendRecordText(out, record.start, record.end, location);
        return;
    }
    AppendIPText(out, record.start);
    out += '\t';
    AppendIPText(out, record.end);
    out += '\t';
    out.append(location).append("\n");
}

void QQWryLineAnswers::AnswerLine(std::string_view line, std::string& out) {
    try {
        Answer(Trimmed(line), out);
    } catch (const TarvikError& error) {
        out.append(error.what()).append(format_ == QQWryAnswerFormat::Record ? "\r\n" : "\n");
    }
}

std::size_t QQWryLineAnswers::AnswerLines(std::string_view input, bool final, std::string& out) {
    std::size_t used = 0;
    if (atStart_) {
        if (input.size() < kByteOrderMark.size() && kByteOrderMark.starts_with(input) && !final)
            return 0; // wait for the rest of a possible mark
        atStart_ = false;
        if (input.starts_with(kByteOrderMark))
            used = kByteOrderMark.size();
    }
    while (used < input.size()) {
        const void* found = std::memchr(input.data() + used, '\n', input.size() - used);
        if (found == nullptr)
            break;
        const auto end = static_cast<std::size_t>(static_cast<const char*>(found) - input.data());
        AnswerLine(input.substr(used, end - used), out);
        used = end + 1;
    }
    if (final && used < input.size()) {
        AnswerLine(input.substr(used), out);
        used = input.size();
    }
    return used;
}

} // namespace tarvik::network
