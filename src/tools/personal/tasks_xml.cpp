#include "tools/personal/tasks_xml.h"

#include "common/ansi.h"
#include "common/ascii_text.h"
#include "common/base64.h"

namespace tarvik::personal {
namespace {

constexpr wchar_t kRoot[] = L"任务列表";
constexpr wchar_t kTask[] = L"任务";
constexpr wchar_t kKindElement[] = L"类型";
constexpr wchar_t kTimeElement[] = L"时间";
constexpr wchar_t kRepeatElement[] = L"次数";
constexpr wchar_t kContentElement[] = L"内容";
constexpr wchar_t kLineEnd[] = L"\r\n";

void AppendTextLine(std::wstring& out, const wchar_t* element, std::wstring_view value) {
    out += L"\t\t<";
    out += element;
    out += L'>';
    out += EscapeXmlText(value);
    out += L"</";
    out += element;
    out += L'>';
    out += kLineEnd;
}

} // namespace

std::string TasksXmlBytes(std::span<const TaskFileEntry> entries) {
    std::wstring text = kAnsiXmlDeclaration;
    text += kLineEnd;
    text += std::wstring(L"<") + kRoot + L">" + kLineEnd;
    for (const TaskFileEntry& entry : entries) {
        text += std::wstring(L"\t<") + kTask + L">" + kLineEnd;
        AppendTextLine(text, kKindElement, entry.kind);
        AppendTextLine(text, kTimeElement, entry.time);
        AppendTextLine(text, kRepeatElement, entry.repetition);
        AppendTextLine(text, kContentElement, EncodeText(entry.content));
        text += std::wstring(L"\t</") + kTask + L">" + kLineEnd;
    }
    text += std::wstring(L"</") + kRoot + L">" + kLineEnd;
    return WideToAnsi(text);
}

std::vector<TaskFileEntry> TaskEntriesFromXml(const XmlElement& root) {
    std::vector<TaskFileEntry> entries;
    entries.reserve(root.children.size());
    for (const XmlElement& task : root.children)
        entries.push_back({task.ChildText(kKindElement), task.ChildText(kTimeElement), task.ChildText(kRepeatElement),
                           DecodeText(task.ChildText(kContentElement))});
    return entries;
}

std::optional<TAT> TaskFromEntry(const TaskFileEntry& entry) {
    const std::optional<TART> kind = KindFromText(TrimBlanks(entry.kind));
    const std::optional<TimeOfDay> time = ParseTimeOfDay(entry.time);
    if (!kind || !time)
        return std::nullopt;
    TAT task;
    task.itype = *kind;
    task.time = *time;
    task.once = TrimBlanks(entry.repetition) == kRepeatOnce;
    task.context = entry.content;
    return task;
}

TaskFileEntry EntryFromTask(const TAT& task, std::wstring timeText) {
    return {KindText(task.itype), std::move(timeText), task.once ? kRepeatOnce : kRepeatDaily, task.context};
}

} // namespace tarvik::personal
