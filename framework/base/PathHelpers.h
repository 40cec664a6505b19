#pragma once
// Path arithmetic on narrow strings. The backslash and the slash both count
// as separators everywhere.

#include <string>

namespace Vireo {

// The process's current folder without a trailing separator; "" when it is
// longer than 255 bytes.
std::string GetCurrentDir();
std::string GetFullPath(const std::string& path);
// The path made absolute against baseDir. Only the leading "..", "." and
// root components of the path are resolved; a path with a drive is returned
// unchanged.
std::string ResolvePath(const std::string& path, const std::string& baseDir);
std::string GetFileName(const std::string& path, bool noExtension = false);
std::string GetFileDir(const std::string& path, bool withSlash = false);
std::string RemoveTrailingSlash(const std::string& path);
std::string AddTrailingSlash(const std::string& path, bool backslash = false);

}  // namespace Vireo
