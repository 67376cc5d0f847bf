// Moving a file that cannot be deleted out of the way. A running executable can be renamed but not
// deleted, so the update frees its name for the new file this way; the old copy goes at the next reboot.
#pragma once

#include <optional>
#include <string>

namespace tarvik::app::update {

// Moves `path` onto a new unique "_@….tmp" file in the root of its drive (the first three characters of
// the path, such as C:\, so the move stays on the same volume) and schedules that name for deletion at
// the next reboot. Gives the new name, or nothing when the move failed (the file is then where it was and
// no temporary file is left behind). Scheduling needs administrator rights; without them the old copy
// stays in the root.
std::optional<std::wstring> MoveFileAside(const std::wstring& path);

} // namespace tarvik::app::update
