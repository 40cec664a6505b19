#pragma once
// How a Windows-style path names a file here. The data is named as on
// Windows, where names ignore letter case, so every disk open goes through
// NativePath: backslashes become slashes, and when the exact name does not
// exist each component is looked up without regard to case. Components that
// match nothing are kept as written, so a path for a new file still names it.

#include <string>

namespace win32 {

std::string NativePath(const std::string& path);

// Name comparison as the Windows file system does it (letter case ignored,
// through the current code page).
bool NameEqualsNoCase(const std::string& a, const std::string& b);

}  // namespace win32
