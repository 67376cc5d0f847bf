// A scheduled task: a reminder, a program start or a shutdown at a time of day, once or every day.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvik::personal {

enum TART { artTip, artApp, artShut };

// The texts of the task list and of tasks.xml.
inline constexpr wchar_t kKindTip[] = L"提醒";
inline constexpr wchar_t kKindApp[] = L"运行";
inline constexpr wchar_t kKindShut[] = L"关机";
inline constexpr wchar_t kRepeatOnce[] = L"一次";
inline constexpr wchar_t kRepeatDaily[] = L"每天";

const wchar_t* KindText(TART kind);
// Nullopt for any text but the three kinds.
std::optional<TART> KindFromText(std::wstring_view text);

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// A time of day as regional settings write it: "8:30:00", "08:30:00", "8:30", "8:30:00 PM", "下午 8:30:00",
// "08時30分00秒", "8.30.00". Hours, minutes and optional seconds in that order, an optional AM/PM marker
// (English, Chinese, Japanese or Korean) before or after; anything else, or a value out of range, is nullopt.
std::optional<TimeOfDay> ParseTimeOfDay(std::wstring_view text);

// The task record `TAT`. Only the hour and minute of `time` decide when it runs.
struct TAT {
    TART itype = artTip;
    TimeOfDay time;
    std::wstring lasttime; // "MMDD" of the day it last ran; empty after loading
    bool once = true;
    std::wstring context; // reminder text or program path
};

} // namespace tarvik::personal
