// The shutdown of a scheduled task: the whole machine, ten seconds after the call.
#pragma once

namespace tarvik::personal {

inline constexpr unsigned kShutdownDelaySeconds = 10;
inline constexpr wchar_t kShutdownMessage[] = L"Tarvik定时关机任务";

// Enables the shutdown privilege when the token has it, then asks the local system to shut down (no
// restart) after kShutdownDelaySeconds with kShutdownMessage, closing applications by force. A refusal is
// ignored.
void ScheduledShutdown();

} // namespace tarvik::personal
