#include "common/explorer_select.h"

namespace tarvik {

std::wstring ExplorerSelectArguments(std::wstring_view path) {
    if (path.empty() || path.find(L'"') != std::wstring_view::npos)
        return {};
    return L"/n,/select,\"" + std::wstring(path) + L"\"";
}

} // namespace tarvik
