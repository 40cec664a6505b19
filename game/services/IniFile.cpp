/*
 * Reads settings through the Windows profile-string calls into fixed stack buffers and copies the
 * results out as strings.
 */
#include "game/services/IniFile.h"

#include "platform/win32/ProfileString.h"

std::string IniFile::GetString(const std::string& section, const std::string& key, const std::string& defaultValue) {
  char buffer[256] = {};
  GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultValue.c_str(), buffer, sizeof buffer, mPath.c_str());
  return std::string(buffer);
}

void IniFile::GetSectionNames(std::vector<std::string>& names) {
  names.clear();
  constexpr int kSize = 2048;
  char buffer[kSize] = {};
  GetPrivateProfileSectionNamesA(buffer, kSize, mPath.c_str());
  std::string current;
  // The list is names each ended by a NUL, with one more NUL after the last: "A", NUL, "BC", NUL,
  // NUL gives A and BC. Stopping one short keeps buffer[pos + 1] in bounds.
  for (int pos = 0; pos < kSize - 1; ++pos) {
    if (buffer[pos] != '\0') {
      current += buffer[pos];
    } else if (buffer[pos + 1] == '\0') {
      // A NUL at position 0 means an empty list, not an empty name.
      if (pos > 0) names.push_back(current);
      return;
    } else {
      names.push_back(current);
      current.clear();
    }
  }
  // No closing double NUL: the unfinished name is not listed.
}
