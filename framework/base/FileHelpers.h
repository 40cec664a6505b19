#pragma once
// Small file-system operations on the plain file system (no archive, no demo
// recording). Paths are Windows-style.

#include <cstdint>
#include <string>

namespace Vireo {

// True when anything (file or folder) matches; wildcards allowed.
bool FileExists(const std::string& path);
// Creates every folder along the path; failures (existing folders) are
// ignored.
void MakeDirectories(const std::string& path);
// Deletes a folder with everything below it; true only when every step
// succeeded.
bool Deltree(const std::string& path);
// Last-write time of the first match in seconds since 1970 UTC; 0 when
// nothing matches.
std::int64_t GetFileDate(const std::string& path);

}  // namespace Vireo
