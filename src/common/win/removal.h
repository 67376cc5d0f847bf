// Win32 removal routines shared by the tools that remove malware: a registry key with its subtree, a
// running process found by its file name, a file whatever its attributes.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

// Deletes the subkey `name` of `root\keyPath` with all its subkeys and values. False when the parent does
// not open for writing or the deletion fails. Works on every Windows from 2000 on (no RegDeleteTree there).
bool DeleteKeyTree(HKEY root, const std::wstring& keyPath, const std::wstring& name);

// The first running process, in snapshot order, whose executable file name equals `exeName` (letters a-z
// compared without case); nothing when none does.
std::optional<DWORD> FindProcessByName(std::wstring_view exeName);

// The access mask of Windows 2000/XP's PROCESS_ALL_ACCESS, which later systems accept as well.
inline constexpr DWORD kProcessAllAccessLegacy = 0x1F0FFF;

// Opens the process with all access rights and terminates it with `exitCode`; false when either fails.
bool TerminateProcessById(DWORD processId, UINT exitCode = 0);

// Clears every attribute of the file (read-only, hidden, system) and deletes it.
bool DeleteFileForced(const std::wstring& path);

} // namespace tarvik
