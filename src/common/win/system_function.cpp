#include "common/win/system_function.h"

#include <string>

namespace tarvik {

FARPROC FindSystemFunction(const wchar_t* dll, const char* name) {
    HMODULE module = GetModuleHandleW(dll);
    if (module == nullptr) {
        wchar_t folder[MAX_PATH] = {};
        const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
        if (length == 0 || length >= MAX_PATH)
            return nullptr;
        std::wstring path(folder, length);
        path += L'\\';
        path += dll;
        // Stays loaded for the life of the process: callers keep the address.
        module = LoadLibraryW(path.c_str());
        if (module == nullptr)
            return nullptr;
    }
    return GetProcAddress(module, name);
}

} // namespace tarvik
