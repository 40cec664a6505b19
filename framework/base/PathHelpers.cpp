/*
 * Takes paths apart and resolves them purely as text, without checking that anything exists. Only
 * GetCurrentDir asks the system, and GetFullPath hands its answer to ResolvePath as the base
 * folder. The results are new strings; the arguments stay unchanged.
 */
#include "framework/base/PathHelpers.h"

#include "platform/win32/FileSystem.h"

namespace Vireo {

namespace {

constexpr const char* kSeparators = "\\/";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::string GetCurrentDir() {
  char buffer[256];
  const DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
  // On success n excludes the terminator; when the buffer is too small it is the size needed, and
  // the buffer holds no usable path.
  if (n == 0 || n >= sizeof buffer) return std::string();
  return std::string(buffer, n);
}

std::string GetFullPath(const std::string& path) { return ResolvePath(path, GetCurrentDir()); }

// With base "C:\game\bin", the path "..\data\x.txt" first cuts the folder to "\game\", then
// appends "data\" and stops, giving "C:\game\data\x.txt". The result uses one kind of separator,
// the backslash if either input contains one.
std::string ResolvePath(const std::string& pathIn, const std::string& baseDir) {
  if (pathIn.size() >= 2 && pathIn[1] == ':') return pathIn;
  const bool backslash = pathIn.find('\\') != std::string::npos || baseDir.find('\\') != std::string::npos;
  const char sep = backslash ? '\\' : '/';

  std::string drive;
  std::string folder = baseDir;
  if (folder.size() >= 2 && folder[1] == ':') {
    drive = folder.substr(0, 2);
    folder.erase(0, 2);
  }
  if (!folder.empty() && !IsSeparator(folder.back())) folder += sep;

  std::string path = pathIn;
  while (!folder.empty()) {
    // Only components followed by a separator are examined, so a final name, even "..", is
    // appended as it stands.
    const std::size_t end = path.find_first_of(kSeparators);
    if (end == std::string::npos) break;
    const std::string component = path.substr(0, end);
    path.erase(0, end + 1);
    if (component == "..") {
      // The folder ends with a separator; its last component lies between
      // the separator before that one (or the start) and it.
      const std::size_t last = folder.size() - 1;
      // With a lone separator, last - 1 would wrap around to a huge index.
      const std::size_t prev = last == 0 ? std::string::npos : folder.find_last_of(kSeparators, last - 1);
      const std::size_t start = prev == std::string::npos ? 0 : prev + 1;
      // A base that itself ends in ".." has no named folder to drop, so "..\" grows to "..\..\".
      if (folder.compare(start, last - start, "..") == 0 && last - start == 2)
        folder += std::string("..") + sep;
      else
        folder.erase(start);
    } else if (component.empty()) {
      // A leading separator discards the base's folders but keeps its drive: "\x" against "C:\a"
      // gives "C:\x".
      folder.assign(1, sep);
      break;
    } else if (component != ".") {
      folder += component;
      folder += sep;
      break;
    }
  }

  std::string result = drive + folder + path;
  const char other = backslash ? '/' : '\\';
  for (char& c : result)
    if (c == other) c = sep;
  return result;
}

std::string GetFileName(const std::string& path, bool noExtension) {
  const std::size_t slash = path.find_last_of(kSeparators);
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  if (noExtension) {
    const std::size_t dot = path.rfind('.');
    // A dot before the last separator belongs to a folder name: "a.b\c" gives "c".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return path.substr(start, dot - start);
  }
  return path.substr(start);
}

std::string GetFileDir(const std::string& path, bool withSlash) {
  const std::size_t slash = path.find_last_of(kSeparators);
  if (slash == std::string::npos) return std::string();
  return path.substr(0, withSlash ? slash + 1 : slash);
}

std::string RemoveTrailingSlash(const std::string& path) {
  if (!path.empty() && IsSeparator(path.back())) return path.substr(0, path.size() - 1);
  return path;
}

std::string AddTrailingSlash(const std::string& path, bool backslash) {
  if (path.empty() || IsSeparator(path.back())) return path;
  return path + (backslash ? '\\' : '/');
}

}  // namespace Vireo
