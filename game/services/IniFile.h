#pragma once
// The reader of "settings.ini", which names the voices folder, the story
// folder and the parameter file. It goes through the Windows profile-string
// calls and keeps nothing but the path: every read goes to the file.

#include <string>
#include <vector>

class IniFile {
 public:
  explicit IniFile(std::string path) : mPath(std::move(path)) {}

  // The key's value in the section, cut to 255 characters; the default when
  // the file, the section or the key is missing.
  std::string GetString(const std::string& section, const std::string& key, const std::string& defaultValue);
  // Empties names, then appends every section name in file order, as many as
  // fit in the system's 2,048-byte list.
  void GetSectionNames(std::vector<std::string>& names);

  std::string mPath;
};
