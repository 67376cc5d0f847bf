// Functions that only newer Windows versions export, found at run time. The loader of Windows XP refuses a
// program that imports a function its DLLs lack, so anything newer than XP is looked up here and the caller
// keeps a way that works without it.
#pragma once

#include <windows.h>

namespace tarvik {

// The address of `name` in the system DLL `dll` ("kernel32.dll"), or nullptr when this Windows lacks either.
// A DLL the process has not loaded yet is loaded from the system folder only, never from the program's
// folder or the current one (where a planted copy could wait).
FARPROC FindSystemFunction(const wchar_t* dll, const char* name);

// The same, typed: SystemFunction<decltype(GetExtendedTcpTable)>(L"iphlpapi.dll", "GetExtendedTcpTable").
template <typename Function> Function* SystemFunction(const wchar_t* dll, const char* name) {
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(FindSystemFunction(dll, name)));
}

} // namespace tarvik
