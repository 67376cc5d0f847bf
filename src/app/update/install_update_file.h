// Writing one downloaded file of an update into the program's directory.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tarvik::app::update {

// Puts `bytes` at `path`: written to a temporary file beside it, then moved onto the name. When the old
// file cannot be replaced because it is in use (the running executable), it is moved aside to the drive's
// root first (MoveFileAside) and moved back should the new file still not take its place. Missing folders
// of the path are created. False when the bytes could not be put in place; the old file is then unchanged.
bool InstallUpdateFile(const std::wstring& path, std::span<const std::uint8_t> bytes);

} // namespace tarvik::app::update
