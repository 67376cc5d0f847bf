// The small system routines many tools share. None shows a message; failures come back as the result.
// Folders, files, processes, services and the shell have headers of their own beside this one.
#pragma once

#include <windows.h>

#include <string>

namespace tarvik {

// Enables the named privilege ("SeShutdownPrivilege") in the process token; false where the token does not
// hold it.
bool EnablePrivilege(const wchar_t* name);

// Enables SeDebugPrivilege in the process token; silently does nothing where it may not be held.
void EnableDebugPrivilege();

// Loads the library and calls its DllRegisterServer; true exactly when the export exists and returns S_OK.
bool RegisterServerDll(const std::wstring& path);

// The shell's icon of a file, folder or program (small or large); null when there is none. Caller owns it.
HICON GetShellIcon(const std::wstring& path, bool small);

} // namespace tarvik
