#pragma once
// Small file-system operations on the plain file system (no archive, no demo
// recording). Paths are Windows-style.

#include <cstddef>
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
// Replaces a whole file (Windows-style path) with the bytes given: written
// beside it, every write, the flush and the close checked, then renamed over
// it. False on any failure, and the old file is then exactly as it was.
bool ReplaceFileBytes(const std::string& path, const void* data, std::size_t size);
// Last-write time of the first match in seconds since 1970 UTC; 0 when
// nothing matches.
std::int64_t GetFileDate(const std::string& path);

}  // namespace Vireo
