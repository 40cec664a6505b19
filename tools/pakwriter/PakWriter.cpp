/*
 * Collects named byte blocks in memory and turns them into one archive. Folder files go through
 * the same Add as single entries, and writing builds the plain bytes first and scrambles them
 * last. The directory stores sizes but no offsets, so directory and contents must list the entries
 * in the same order.
 */
#include "tools/pakwriter/PakWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/resources/PakInterface.h"
#include "platform/win32/FileReplacement.h"

namespace {

// Appends the lowest byte first: 0x01020304 becomes 04 03 02 01.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

bool PakWriter::Add(const std::string& name, std::vector<std::uint8_t> data, std::uint64_t fileTime) {
  if (name.size() > 255) return false;
  Entry e{name, std::move(data), fileTime};
  std::replace(e.name.begin(), e.name.end(), '/', '\\');
  mEntries.push_back(std::move(e));
  return true;
}

bool PakWriter::AddFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file()) files.push_back(it->path());
  if (ec) return false;
  // Directory iteration has no promised order; sorting keeps the entry order from depending on it.
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return false;
    // Passes no file time, so these entries carry 0. A failure here leaves the files already added
    // in the writer.
    if (!Add(fs::relative(f, folder).generic_string(), std::move(data))) return false;
  }
  return true;
}

std::vector<std::uint8_t> PakWriter::BuildPlain(bool endRecord) const {
  std::vector<std::uint8_t> out;
  PutU32(out, kPakMagic);
  PutU32(out, kPakVersion);
  for (const Entry& e : mEntries) {
    // A zero byte here announces another entry; the end record puts 0x80 in the same place.
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(e.name.size()));
    out.insert(out.end(), e.name.begin(), e.name.end());
    PutU32(out, static_cast<std::uint32_t>(e.data.size()));
    // The 64-bit time goes out as two halves, the low one first.
    PutU32(out, static_cast<std::uint32_t>(e.fileTime));
    PutU32(out, static_cast<std::uint32_t>(e.fileTime >> 32));
  }
  if (endRecord) out.push_back(0x80);
  for (const Entry& e : mEntries) out.insert(out.end(), e.data.begin(), e.data.end());
  return out;
}

void PakWriter::Scramble(std::vector<std::uint8_t>& bytes) {
  // XOR undoes itself, so a second call with the same key restores the plain bytes.
  for (std::uint8_t& b : bytes) b ^= kPakKey;
}

std::vector<std::uint8_t> PakWriter::Build(bool endRecord) const {
  std::vector<std::uint8_t> out = BuildPlain(endRecord);
  Scramble(out);
  return out;
}

bool PakWriter::Write(const std::string& path) const {
  // The archive being replaced may be the one the game reads: a failed write
  // leaves it whole.
  const std::vector<std::uint8_t> bytes = Build();
  return win32::ReplaceFileContents(path, bytes.data(), bytes.size());
}
