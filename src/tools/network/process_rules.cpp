#include "tools/network/process_rules.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>

namespace tarvik::network {
namespace {

constexpr std::int64_t kKilobytesPerMegabyte = 1024;
constexpr std::wstring_view kSystemRootPrefix = L"\\SystemRoot";
constexpr std::wstring_view kObjectPrefix = L"\\??\\";
constexpr std::size_t kComparedPrefix = 4;

} // namespace

void SortByPid(std::vector<ProcessEntry>& processes) {
    std::stable_sort(processes.begin(), processes.end(),
                     [](const ProcessEntry& a, const ProcessEntry& b) { return a.pid < b.pid; });
}

std::wstring MemoryText(std::int64_t kilobytes) {
    if (kilobytes < kKilobytesPerMegabyte)
        return std::to_wstring(kilobytes) + L" KB";
    wchar_t text[64] = {};
    std::swprintf(text, 64, L"%.2f MB", static_cast<double>(kilobytes) / kKilobytesPerMegabyte);
    return text;
}

std::wstring CountText(std::size_t count) {
    return L"共" + std::to_wstring(count) + L"个进程";
}

std::wstring NormalizeProcessPath(std::wstring_view path, std::wstring_view windowsDir) {
    std::wstring head(path.substr(0, kComparedPrefix));
    for (wchar_t& c : head)
        c = static_cast<wchar_t>(std::towupper(c));
    if (head == L"\\SYS" && path.size() >= kSystemRootPrefix.size())
        return std::wstring(windowsDir) + std::wstring(path.substr(kSystemRootPrefix.size()));
    if (head == kObjectPrefix)
        return std::wstring(path.substr(kObjectPrefix.size()));
    return std::wstring(path);
}

} // namespace tarvik::network
