#pragma once
// Small string helpers of the resource layer: upper-casing keys, entity
// decoding, wide/narrow conversion and path pieces. Kept here, header-only,
// so that the archive, the XML parser and the manifest reader share one
// definition of each rule.

#include <cstdlib>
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

// "&name;" sequences: the five XML entities plus nbsp (a space) and cr (a
// line feed); an unknown name leaves a lone "&"; an "&" without a later ";"
// stays as it is.
inline std::wstring DecodeXMLEntities(const std::wstring& s) {
  std::wstring out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != L'&') {
      out += s[i];
      continue;
    }
    size_t semi = s.find(L';', i + 1);
    if (semi == std::wstring::npos) {
      out.append(s, i, std::wstring::npos);
      break;
    }
    std::wstring name = s.substr(i + 1, semi - i - 1);
    if (name == L"lt") out += L'<';
    else if (name == L"amp") out += L'&';
    else if (name == L"gt") out += L'>';
    else if (name == L"quot") out += L'"';
    else if (name == L"apos") out += L'\'';
    else if (name == L"nbsp") out += L' ';
    else if (name == L"cr") out += L'\n';
    else out += L'&';
    i = semi;
  }
  return out;
}

// Wide to narrow through the C library's conversion under the locale in
// force; a string it cannot convert becomes "".
inline std::string WStringToString(const std::wstring& w) {
  std::mbstate_t state{};
  const wchar_t* src = w.c_str();
  size_t n = std::wcsrtombs(nullptr, &src, 0, &state);
  if (n == static_cast<size_t>(-1)) return std::string();
  std::string out(n, '\0');
  src = w.c_str();
  state = std::mbstate_t{};
  std::wcsrtombs(out.data(), &src, n + 1, &state);
  return out;
}

// Each byte becomes the 16-bit character of the same value.
inline std::wstring StringToWString(const std::string& s) {
  std::wstring out;
  out.reserve(s.size());
  for (unsigned char c : s) out += static_cast<wchar_t>(c);
  return out;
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
