#include "tools/cleanup/junk_rules.h"

#include "common/ascii_text.h"

#include <array>
#include <cstdio>

namespace tarvik::cleanup {
namespace {

struct ExtensionGroup {
    std::wstring_view extension;
    int group;
};
constexpr std::array<ExtensionGroup, 7> kExtensionTable = {{
    {L".TMP", kGroupTempFiles},
    {L"._MP", kGroupTempFiles},
    {L".LOG", kGroupLogs},
    {L".GID", kGroupIndexes},
    {L".CHK", kGroupFragments},
    {L".OLD", kGroupBackups},
    {L".BAK", kGroupBackups},
}};

constexpr std::int64_t kKilo = 1024;
constexpr std::int64_t kMega = kKilo * 1024;
constexpr std::int64_t kGiga = kMega * 1024;

std::wstring Formatted(const char* format, double value, wchar_t decimalSeparator) {
    char buffer[64] = {};
    std::snprintf(buffer, sizeof(buffer), format, value);
    std::wstring text;
    for (const char* p = buffer; *p != '\0'; ++p)
        text.push_back(*p == '.' ? decimalSeparator : static_cast<wchar_t>(*p));
    return text;
}

} // namespace

const std::vector<GroupInfo>& JunkGroups() {
    static const std::vector<GroupInfo> groups = {
        {kGroupTempFiles, L"临时文件"},    {kGroupLogs, L"残余日志"},         {kGroupIndexes, L"索引垃圾"},
        {kGroupFragments, L"碎片文件"},    {kGroupBackups, L"临时备份文件"},  {kGroupRecycled, L"系统回收站"},
        {kGroupPrefetch, L"系统预读文件"}, {kGroupTempFolder, L"临时文件夹"},
    };
    return groups;
}

std::wstring_view GroupHeader(int groupId) {
    for (const auto& group : JunkGroups())
        if (group.id == groupId)
            return group.header;
    return {};
}

std::wstring ExtensionOf(std::wstring_view fileName) {
    const auto dot = fileName.rfind(L'.');
    if (dot == std::wstring_view::npos)
        return {};
    std::wstring extension(fileName.substr(dot));
    for (auto& c : extension)
        c = AsciiUpper(c);
    return extension;
}

int GroupOfExtension(std::wstring_view upperExtension) {
    for (const auto& entry : kExtensionTable)
        if (entry.extension == upperExtension)
            return entry.group;
    return kNotJunk;
}

bool PassTakes(std::wstring_view fileExt, std::wstring_view fileName) {
    const auto dot = fileName.rfind(L'.');
    return dot != std::wstring_view::npos && EqualIgnoringAsciiCase(fileName.substr(dot), fileExt);
}

DeepCleanBuckets::DeepCleanBuckets() : buckets_(kDeepCleanPassCount) {}

int DeepCleanBuckets::PassFor(std::wstring_view fileName, bool insideWindowsDirectory) {
    // The extensions of the passes differ, so at most one pass takes any file.
    for (int pass = 0; pass < kDeepCleanPassCount; ++pass) {
        const auto& p = kDeepCleanPasses[pass];
        if (p.root == PassRoot::WindowsDirectory && !insideWindowsDirectory)
            continue;
        if (PassTakes(p.extension, fileName))
            return pass;
    }
    return -1;
}

void DeepCleanBuckets::Add(int pass, std::wstring path) {
    buckets_.at(static_cast<std::size_t>(pass)).push_back(std::move(path));
}

std::vector<JunkRow> DeepCleanBuckets::InPassOrder() const {
    std::vector<JunkRow> rows;
    rows.reserve(Count());
    for (int pass = 0; pass < kDeepCleanPassCount; ++pass)
        for (const auto& path : buckets_[static_cast<std::size_t>(pass)])
            // The row's group comes from the extension table, as a separate pass would take it.
            rows.push_back({path, GroupOfExtension(ExtensionOf(path))});
    return rows;
}

std::size_t DeepCleanBuckets::Count() const {
    std::size_t count = 0;
    for (const auto& bucket : buckets_)
        count += bucket.size();
    return count;
}

std::wstring SizeText(std::int64_t bytes, wchar_t decimalSeparator) {
    if (bytes < kKilo)
        return std::to_wstring(bytes) + L"Byte";
    if (bytes < kMega)
        return Formatted("%.2f Kb", static_cast<double>(bytes) / static_cast<double>(kKilo), decimalSeparator);
    if (bytes < kGiga)
        return Formatted("%.2f Mb", static_cast<double>(bytes) / static_cast<double>(kMega), decimalSeparator);
    return Formatted("%8.2f Gb", static_cast<double>(bytes) / static_cast<double>(kGiga), decimalSeparator);
}

} // namespace tarvik::cleanup
