#pragma once
// The INI files of the profile-string calls, read by a parser of our own:
// section header lines ("[name]") each followed by "key=value" lines. Names
// of sections and keys ignore letter case, blanks around names and values are
// dropped, and one pair of matching quotes around a value is taken off, as the
// system's profile calls do. Lines before the first section, comment lines
// (";") and lines without "=" hold no values. A section named twice is one
// section; of a key given twice in it, the first value counts.

#include <cstddef>
#include <string>
#include <vector>

namespace win32 {

class IniReader {
 public:
  // Parses the bytes of a file; nothing in them is an error.
  void Parse(const char* data, std::size_t size);
  // Reads and parses the file (through NativePath); false when it cannot be
  // read, leaving no sections. Only a regular file of at most kMaxFileBytes
  // is read: a FIFO would block, and a larger file is no settings file.
  bool Load(const std::string& path);
  static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
  // The file's bytes as Load reads them; false when it cannot be read.
  static bool ReadFileBytes(const std::string& path, std::vector<unsigned char>& bytes);
  // One key's value straight from a file's bytes, as Parse then Find give it,
  // in one pass and without keeping the rest.
  static bool FindInBytes(const char* data, std::size_t size, const std::string& section, const std::string& key,
                          std::string* value);

  // The section names in file order, each once.
  const std::vector<std::string>& SectionNames() const { return mNames; }
  // The value of key in section; false when either is missing.
  bool Find(const std::string& section, const std::string& key, std::string* value) const;
  // The keys of a section in file order.
  std::vector<std::string> Keys(const std::string& section) const;

 private:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  const Section* FindSection(const std::string& name) const;

  std::vector<Section> mSections;
  std::vector<std::string> mNames;
};

}  // namespace win32
