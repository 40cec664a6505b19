#pragma once
// Small string helpers of the resource layer: C-locale case changes for
// archive keys and extensions, path pieces, and the rule for paths read from
// data files.

#include <string>

namespace Vireo::TextHelpers {

// C-locale upper-casing: a to z only, every other byte unchanged.
inline std::string ToUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

inline std::wstring ToUpper(std::wstring s) {
  for (wchar_t& c : s)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  return s;
}

inline std::string ToLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The part after the last "/" or "\", optionally without its extension.
inline std::string GetFileName(const std::string& path, bool noExtension) {
  size_t sep = path.find_last_of("/\\");
  std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
  if (noExtension) {
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
  }
  return name;
}

inline std::string RemoveTrailingSlash(const std::string& path) {
  if (!path.empty() && (path.back() == '/' || path.back() == '\\'))
    return path.substr(0, path.size() - 1);
  return path;
}

// Paths read from data files stay inside the installation folder: no root,
// no drive and no ".." component.
inline bool IsSafeDataPath(const std::string& path) {
  if (path.empty()) return true;
  if (path[0] == '/' || path[0] == '\\') return false;
  if (path.size() >= 2 && path[1] == ':') return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace Vireo::TextHelpers
