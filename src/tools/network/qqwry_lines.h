// Locations of addresses given as lines of text, such as a day of log addresses: one answer line per input
// line, in UTF-8. An input line that cannot be answered (no address, a damaged record) is answered with the
// error's text, so the answers stay line for line beside the input.
#pragma once

#include "tools/network/qqwry_data.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::network {

enum class QQWryAnswerFormat {
    Record, // the record text: both addresses padded to 16 columns, country, a space and the area, CR LF
    Tsv,    // start, end, country and area (the four items of the string-list form) with tabs between, LF
};

class QQWryLineAnswers {
public:
    QQWryLineAnswers(QQWryData& data, QQWryAnswerFormat format) : data_(data), format_(format) {}

    // Appends the answer for one address text; raises TarvikError when it cannot be answered.
    void Answer(std::string_view address, std::string& out);

    // Appends an answer for every complete line at the start of `input` (and, when `final`, for a last line
    // without a line break too) and returns how many bytes of `input` they took. Blanks around an address,
    // the CR of a CR LF line end and a UTF-8 byte order mark before the first line are ignored.
    std::size_t AnswerLines(std::string_view input, bool final, std::string& out);

private:
    void AnswerLine(std::string_view line, std::string& out);
    std::string_view LocationText(const QQWryRecord& record);
    std::string Converted(const QQWryRecord& record) const;

    QQWryData& data_;
    QQWryAnswerFormat format_;
    bool atStart_ = true;
    // The location part of the answer in UTF-8, per location number: converted once, when first needed.
    std::vector<std::string> texts_;
    std::vector<bool> converted_;
    std::string notKept_; // for a location that the reader did not keep
};

} // namespace tarvik::network
