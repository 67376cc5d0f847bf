#include "tools/system/shell_select.h"

namespace tarvik::system {

std::wstring ProgramPathOf(std::wstring_view command, const std::function<bool(const std::wstring&)>& exists) {
    while (!command.empty() && command.front() == L' ')
        command.remove_prefix(1);
    if (!command.empty() && command.front() == L'"') {
        command.remove_prefix(1);
        return std::wstring(command.substr(0, command.find(L'"')));
    }
    const std::wstring whole(command);
    if (exists(whole))
        return whole;
    for (auto blank = command.rfind(L' '); blank != std::wstring_view::npos && blank > 0;
         blank = command.rfind(L' ', blank - 1)) {
        const std::wstring prefix(command.substr(0, blank));
        if (exists(prefix))
            return prefix;
    }
    return std::wstring(command.substr(0, command.find(L' ')));
}

bool HasDirectoryPart(std::wstring_view path) {
    return path.find_last_of(L"\\:") != std::wstring_view::npos;
}

} // namespace tarvik::system
