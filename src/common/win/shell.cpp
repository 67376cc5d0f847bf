#include "common/win/shell.h"

#include "common/explorer_select.h"

#include <windows.h>

#include <shellapi.h>

namespace tarvik {
namespace {

ShellHandler& Handler() {
    static ShellHandler handler;
    return handler;
}

bool Open(const ShellRequest& request) {
    if (Handler())
        return Handler()(request);
    const wchar_t* arguments = request.arguments.empty() ? nullptr : request.arguments.c_str();
    const HINSTANCE result = ShellExecuteW(nullptr, L"open", request.target.c_str(), arguments, nullptr, SW_SHOWNORMAL);
    // Values above 32 mean success; the rest are error codes.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

} // namespace

bool StartProgram(const std::wstring& program, const std::wstring& arguments) {
    return Open({program, arguments});
}

bool OpenAddress(const std::wstring& address) { return Open({address, L""}); }

bool SelectInFileManager(const std::wstring& path) {
    const std::wstring arguments = ExplorerSelectArguments(path);
    if (arguments.empty())
        return false;
    return Open({std::wstring(kFileManager), arguments});
}

void SetShellHandler(ShellHandler handler) { Handler() = std::move(handler); }

} // namespace tarvik
