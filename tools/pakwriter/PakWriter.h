#pragma once
// Writes archives in the format the archive layer reads: a directory of
// names, sizes and file times, then the contents back to back, every byte
// combined with the format's one-byte key.

#include <cstdint>
#include <string>
#include <vector>

class PakWriter {
 public:
  struct Entry {
    std::string name;  // "\" separated, relative to the program's folder
    std::vector<std::uint8_t> data;
    std::uint64_t fileTime = 0;
  };

  // Adds an entry; "/" in the name becomes "\". False for a name longer
  // than the 255 bytes the directory can hold.
  bool Add(const std::string& name, std::vector<std::uint8_t> data, std::uint64_t fileTime = 0);
  // Adds every file below folder under its path relative to folder.
  bool AddFolder(const std::string& folder);

  // The archive bytes. Without the end record the directory ends with the
  // file, which readers accept when every entry is empty.
  std::vector<std::uint8_t> Build(bool endRecord = true) const;
  bool Write(const std::string& path) const;

  // The unscrambled directory and data, for building damaged archives.
  std::vector<std::uint8_t> BuildPlain(bool endRecord = true) const;
  static void Scramble(std::vector<std::uint8_t>& bytes);

  const std::vector<Entry>& Entries() const { return mEntries; }

 private:
  std::vector<Entry> mEntries;
};
