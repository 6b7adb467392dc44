#pragma once
// Per-user values written later: the start-up sets a value for this process
// at once and leaves the rewrite of the values file (which waits for the
// disk) until the window is on the screen.

#include <string>

namespace shell {

// Sets a value for this process at once and writes it to the file at
// FlushRegistryValues. Reads in this process (ReadRegistryInt,
// ReadRegistryText) see the value at once; a plain write of the same name
// before the flush wins and drops it. Like a plain write, false when the key
// is missing (nothing is set then).
bool WriteRegistryIntLater(const std::wstring& name, int value);
// Writes the values set by WriteRegistryIntLater; true when every write
// succeeded (or none was waiting).
bool FlushRegistryValues();

}  // namespace shell
