// Start at logon: the value "ZRWMU" under HKEY_LOCAL_MACHINE's Run key, holding the quoted path of this
// program followed by " -start".
#pragma once

namespace tarvik::app {

// Whether the value is there (whatever it holds).
bool AutoStartPresent();

// Writes the value for this program, or deletes it; false when the Run key cannot be opened for writing.
bool SetAutoStart(bool enabled);

} // namespace tarvik::app
