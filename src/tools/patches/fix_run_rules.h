// The rules of the fix run that need no system: the installer's file name taken from its address, the
// download percentage, the 15-byte limit of the status cell and the one-click row at the end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik::patches {

// The file name the installer is saved under in "fixs": the part of the address after its last "/". Only
// a plain file name of an http(s) address's path is accepted, so that no address can write outside "fixs":
// nullopt for an address with a query or fragment ("?", "#") or without a path, and for a name that is
// empty, "." or "..", holds "\", ":", a character Windows forbids in names, ends in "." or a blank, or is
// a reserved device name (CON, NUL, COM1 ...).
std::optional<std::wstring> InstallerFileName(std::wstring_view url);

// The download's percentage text ("37%") while `total` bytes are announced; nullopt when no size is
// known (0), which leaves the cell as it was.
std::optional<std::wstring> ProgressText(std::uint64_t received, std::uint64_t total);

// The status text as the row's `level` field stores it: ANSI bytes cut to at most 15, never inside a
// character.
std::string LevelBytes(std::wstring_view text);
// The same text as the cell shows it (what survives the cut).
std::wstring LevelText(std::wstring_view text);

// What the one-click tool's patch row becomes when a fix run ends: "[已处理]" when it reads "处理中...",
// otherwise it stays (nullopt).
std::optional<std::wstring> OneClickRowAfterFix(std::wstring_view current);

} // namespace tarvik::patches
