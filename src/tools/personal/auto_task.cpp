#include "tools/personal/auto_task.h"

#include "common/ascii_text.h"

#include <array>
#include <vector>

namespace tarvik::personal {
namespace {

constexpr int kHoursPerHalfDay = 12;
constexpr int kLastHour = 23;
constexpr int kLastMinute = 59;
constexpr int kLastSecond = 59;
constexpr std::size_t kMaxDigitsPerField = 2;
constexpr std::size_t kMinFields = 2;
constexpr std::size_t kMaxFields = 3;

constexpr std::array<std::wstring_view, 6> kPmMarkers = {L"P.M.", L"PM", L"下午", L"午后", L"午後", L"오후"};
constexpr std::array<std::wstring_view, 5> kAmMarkers = {L"A.M.", L"AM", L"上午", L"午前", L"오전"};
// What may stand between the numbers: blanks, the usual separators and the units of CJK time formats.
constexpr std::wstring_view kSeparators = L" \t:.时時分秒시분초";

bool StartsWithMarker(std::wstring_view text, std::wstring_view marker) {
    return text.size() >= marker.size() && EqualIgnoringAsciiCase(text.substr(0, marker.size()), marker);
}

template <std::size_t N>
std::size_t MarkerLength(std::wstring_view text, const std::array<std::wstring_view, N>& markers) {
    for (const std::wstring_view marker : markers)
        if (StartsWithMarker(text, marker))
            return marker.size();
    return 0;
}

} // namespace

const wchar_t* KindText(TART kind) {
    switch (kind) {
    case artTip:
        return kKindTip;
    case artApp:
        return kKindApp;
    case artShut:
        return kKindShut;
    }
    return kKindTip;
}

std::optional<TART> KindFromText(std::wstring_view text) {
    if (text == kKindTip)
        return artTip;
    if (text == kKindApp)
        return artApp;
    if (text == kKindShut)
        return artShut;
    return std::nullopt;
}

std::optional<TimeOfDay> ParseTimeOfDay(std::wstring_view text) {
    std::vector<int> fields;
    bool pm = false;
    bool am = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::wstring_view rest = text.substr(i);
        if (const std::size_t length = MarkerLength(rest, kPmMarkers)) {
            pm = true;
            i += length;
        } else if (const std::size_t length = MarkerLength(rest, kAmMarkers)) {
            am = true;
            i += length;
        } else if (text[i] >= L'0' && text[i] <= L'9') {
            std::size_t digits = 0;
            int value = 0;
            while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
                if (++digits > kMaxDigitsPerField)
                    return std::nullopt;
                value = value * 10 + (text[i] - L'0');
                ++i;
            }
            if (fields.size() == kMaxFields)
                return std::nullopt;
            fields.push_back(value);
        } else if (kSeparators.find(text[i]) != std::wstring_view::npos) {
            ++i;
        } else {
            return std::nullopt;
        }
    }
    if (fields.size() < kMinFields || (am && pm))
        return std::nullopt;
    TimeOfDay time{fields[0], fields[1], fields.size() == kMaxFields ? fields[2] : 0};
    if (pm && time.hour < kHoursPerHalfDay)
        time.hour += kHoursPerHalfDay;
    else if (am && time.hour == kHoursPerHalfDay)
        time.hour = 0;
    if (time.hour > kLastHour || time.minute > kLastMinute || time.second > kLastSecond)
        return std::nullopt;
    return time;
}

} // namespace tarvik::personal
