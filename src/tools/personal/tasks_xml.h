// tasks.xml: the scheduled tasks as ANSI XML under a gb2312 declaration, one <任务> of four texts per task,
// lines ended by CR LF and indented with tabs.
#pragma once

#include "common/xml_element.h"
#include "tools/personal/auto_task.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarvik::personal {

inline constexpr wchar_t kTasksFileName[] = L"tasks.xml";

// One task as the file (and the editor's list) holds it: the kind, time and repetition texts, and the
// content in clear (the file stores it encoded with EncodeText).
struct TaskFileEntry {
    std::wstring kind;
    std::wstring time;
    std::wstring repetition;
    std::wstring content;
    friend bool operator==(const TaskFileEntry&, const TaskFileEntry&) = default;
};

// The whole file, byte for byte.
std::string TasksXmlBytes(std::span<const TaskFileEntry> entries);

// Every child element of the root is one task, in document order; its four texts are looked up by name,
// so their order does not matter. The content comes back decoded.
std::vector<TaskFileEntry> TaskEntriesFromXml(const XmlElement& root);

// The record of an entry; nullopt for a kind other than the three or a time that does not parse.
std::optional<TAT> TaskFromEntry(const TaskFileEntry& entry);

// The entry of a record, with its time written as `timeText`.
TaskFileEntry EntryFromTask(const TAT& task, std::wstring timeText);

} // namespace tarvik::personal
