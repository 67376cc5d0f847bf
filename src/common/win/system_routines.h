// The small system routines many tools share. None shows a message; failures come back as the result.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace tarvik {

// Enables the named privilege ("SeShutdownPrivilege") in the process token; false where the token does not
// hold it.
bool EnablePrivilege(const wchar_t* name);

// Enables SeDebugPrivilege in the process token; silently does nothing where it may not be held.
void EnableDebugPrivilege();

// 0 for a missing file, -1 when it exists but cannot be opened for reading without sharing (held open
// elsewhere), otherwise the low 32 bits of its size as a signed number.
std::int32_t FileSizeOf(const std::wstring& path);

// Loads the library and calls its DllRegisterServer; true exactly when the export exists and returns S_OK.
bool RegisterServerDll(const std::wstring& path);

// Deletes a file or a folder with its contents to the recycle bin, silently. The shell's name list is sized
// to the path, so no length overruns anything; a path the shell refuses (too long, missing) gives false.
bool RecycleFile(const std::wstring& path);

// The program's directory, with a trailing backslash.
std::wstring AppDir();

// The system directory, without a trailing backslash.
std::wstring SystemDir();

// The shell's icon of a file, folder or program (small or large); null when there is none. Caller owns it.
HICON GetShellIcon(const std::wstring& path, bool small);

} // namespace tarvik
