#pragma once
// Internal to platform/win32 (not installed).
// The folder of this user's runtime files (locks and local sockets):
// $XDG_RUNTIME_DIR, else /tmp/<uid>. The latter is created private to the
// user and refused when someone else owns it or may write to it.

#include <string>

namespace win32 {

// "" when no safe folder exists.
std::string RuntimeFolder();
// A name made safe for a file name: letters, digits, '.', '-' and '_' are
// kept, every other byte becomes %XX.
std::string EscapeFileName(const std::string& name);

}  // namespace win32
