#pragma once
// Internal to framework/resources (not installed).
// Small string helpers of the resource layer: C-locale case changes for
// archive keys and extensions, path pieces, and the rule for paths read from
// data files.

#include <string>

namespace Vireo {

// C-locale upper-casing: a to z only, every other byte unchanged (archive
// keys, shared-image keys).
inline std::string StringToUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace Vireo

namespace Vireo::TextHelpers {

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
