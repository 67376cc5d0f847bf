// killer make / killer dump: writes a killer file from a readable source, and shows a killer file as the
// loader will see it (expanded and sorted), so a user can inspect one before running it.
//
// Source format (UTF-8, one entry a line; blank lines and lines starting with "#" are skipped):
//   title <text>        the title (first 32 characters are kept)
//   info <text>         one line of the information text (repeat for more lines)
//   D|F|K|P|V <text>    an item: directory, file, registry key, process, registry value; text as typed
#include "cli/command.h"

#include "common/ansi.h"
#include "common/error.h"
#include "common/file_io.h"
#include "common/utf8.h"
#include "tools/malware/killer_file.h"

#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include "tools/malware/shell_folders.h"
#endif

namespace tarvik::cli {
namespace {

using namespace tarvik::malware;

struct SourceKind {
    std::string_view word;
    std::uint16_t kind;
};
constexpr SourceKind kSourceKinds[] = {
    {"D", kKillDirectory}, {"F", kKillFile}, {"K", kKillRegKey}, {"P", kKillProcess}, {"V", kKillRegValue}};

std::vector<std::string> Lines(const Bytes& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (std::uint8_t byte : bytes) {
        if (byte == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(byte));
        }
    }
    if (!line.empty())
        lines.push_back(line);
    for (auto& each : lines)
        if (!each.empty() && each.back() == '\r')
            each.pop_back();
    return lines;
}

int Make(std::span<const std::string> args) {
    Bytes source = ReadFileBytes(PathFromUtf8(args[0]));
    if (source.size() >= 3 && source[0] == 0xEF && source[1] == 0xBB && source[2] == 0xBF)
        source.erase(source.begin(), source.begin() + 3); // a UTF-8 byte-order mark
    std::wstring title;
    std::wstring info;
    std::vector<TKillItem> items;
    int number = 0;
    for (const auto& line : Lines(source)) {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t space = line.find(' ');
        const std::string word = line.substr(0, space);
        const std::wstring text = space == std::string::npos ? L"" : Utf8ToWide(line.substr(space + 1));
        if (word == "title") {
            title = text;
        } else if (word == "info") {
            info += (info.empty() ? L"" : L"\r\n") + text;
        } else {
            const SourceKind* found = nullptr;
            for (const auto& kind : kSourceKinds)
                if (kind.word == word)
                    found = &kind;
            if (found == nullptr)
                throw TarvikError(L"第 " + std::to_wstring(number) + L" 行无法识别: " + Utf8ToWide(line));
            if (text.find_first_not_of(L" \t") == std::wstring::npos)
                throw TarvikError(L"第 " + std::to_wstring(number) + L" 行缺少内容");
            items.push_back(MakeKillItem(found->kind, text));
        }
    }
    if (items.empty())
        throw TarvikError(L"不能生成空文件！");
    WriteFileBytes(PathFromUtf8(args[1]), WriteKillerFile(title, info, items));
    return 0;
}

// Where the placeholders cannot be resolved (outside Windows) they are shown as they stand.
std::wstring FolderForDump(int csidl) {
#ifdef _WIN32
    return GetCsidlPath(csidl);
#else
    for (const auto& placeholder : PlaceholderTable())
        if (placeholder.csidl == csidl)
            return std::wstring(placeholder.token);
    return {};
#endif
}

void Print(const std::wstring& text) {
    const std::string utf8 = WideToUtf8(text);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

int Dump(std::span<const std::string> args) {
    const KillerFile killer = ReadKillerFile(ReadFileBytes(PathFromUtf8(args[0])), FolderForDump);
    Print(L"标题: " + killer.title + L"\n说明:\n");
    std::size_t start = 0;
    while (!killer.info.empty() && start <= killer.info.size()) {
        const std::size_t end = killer.info.find(L"\r\n", start);
        Print(L"  " + killer.info.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start) + L"\n");
        if (end == std::wstring::npos)
            break;
        start = end + 2;
    }
    Print(L"项目 (" + std::to_wstring(killer.items.size()) + L", 按处理顺序):\n");
    for (const auto& item : killer.items) {
        const std::wstring_view label = KindLabel(item.kind);
        const std::wstring shown =
            label.empty() ? L"[未知类型 " + std::to_wstring(item.kind) + L", 不处理]" : std::wstring(label);
        Print(L"  " + shown + KillItemText(item) + L"\n");
    }
    return 0;
}

} // namespace

std::vector<Command> KillerCommands() {
    return {
        {{"killer", "make"}, "<source.txt> <file.ZRW>", "write a killer file from a readable source", 2, Make},
        {{"killer", "dump"}, "<file.ZRW>", "show a killer file as the loader sees it (expanded, sorted)", 1, Dump},
    };
}

} // namespace tarvik::cli
