#include "platform/win32/IniReader.h"

#include <string_view>
#include <unordered_map>

#include "platform/win32/NativePath.h"
#include "platform/win32/ReadOnlyFile.h"

namespace win32 {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Walks the lines of a file once: onSection(name) for each section header,
// onEntry(key, value) for each key line after the first header. Either may
// return false to stop the walk. Nothing is copied, so a lookup costs one
// pass over the bytes whatever the file holds.
template <class OnSection, class OnEntry>
void ScanLines(const char* data, std::size_t size, OnSection onSection, OnEntry onEntry) {
  bool inSection = false;
  std::size_t pos = 0;
  while (pos < size) {
    std::size_t end = pos;
    while (end < size && data[end] != '\n') ++end;
    const std::string_view line = Trim(std::string_view(data + pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      const std::size_t close = line.find(']');
      inSection = true;
      if (!onSection(Trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1))))
        return;
      continue;
    }
    const std::size_t equals = line.find('=');
    if (!inSection || equals == std::string_view::npos) continue;
    std::string_view value = Trim(line.substr(equals + 1));
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
      value = value.substr(1, value.size() - 2);
    if (!onEntry(Trim(line.substr(0, equals)), value)) return;
  }
}

}  // namespace

void IniReader::Parse(const char* data, std::size_t size) {
  mSections.clear();
  mNames.clear();
  // Section names folded to lower case, to their index: a file of many
  // sections parses in linear time.
  std::unordered_map<std::string, std::size_t> index;
  std::size_t current = 0;
  ScanLines(
      data, size,
      [&](std::string_view name) {
        std::string folded(name);
        for (char& c : folded) c = Lower(c);
        const auto found = index.emplace(folded, mSections.size());
        if (found.second) {
          mSections.push_back({std::string(name), {}});
          mNames.emplace_back(name);
        }
        current = found.first->second;
        return true;
      },
      [&](std::string_view key, std::string_view value) {
        mSections[current].entries.push_back({std::string(key), std::string(value)});
        return true;
      });
}

bool IniReader::FindInBytes(const char* data, std::size_t size, const std::string& section, const std::string& key,
                            std::string* value) {
  // The first matching key of any header with the section's name, as the
  // parsed form gives: a section named twice is one, its first key counts.
  bool inSection = false, found = false;
  ScanLines(
      data, size,
      [&](std::string_view name) {
        inSection = SameName(name, section);
        return true;
      },
      [&](std::string_view k, std::string_view v) {
        if (!inSection || !SameName(k, key)) return true;
        value->assign(v);
        found = true;
        return false;
      });
  return found;
}

bool IniReader::ReadFileBytes(const std::string& path, std::vector<unsigned char>& bytes) {
  return ReadRegularFile(NativePath(path), kMaxFileBytes, bytes) == FileOpenResult::Ok;
}

bool IniReader::Load(const std::string& path) {
  Parse(nullptr, 0);
  std::vector<unsigned char> bytes;
  if (!ReadFileBytes(path, bytes)) return false;
  Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return true;
}

const IniReader::Section* IniReader::FindSection(const std::string& name) const {
  for (const Section& s : mSections)
    if (SameName(s.name, name)) return &s;
  return nullptr;
}

bool IniReader::Find(const std::string& section, const std::string& key, std::string* value) const {
  const Section* s = FindSection(section);
  if (!s) return false;
  for (const Entry& e : s->entries) {
    if (!SameName(e.key, key)) continue;
    *value = e.value;
    return true;
  }
  return false;
}

std::vector<std::string> IniReader::Keys(const std::string& section) const {
  std::vector<std::string> keys;
  const Section* s = FindSection(section);
  if (!s) return keys;
  std::unordered_map<std::string, bool> seen;
  for (const Entry& e : s->entries) {
    std::string folded = e.key;
    for (char& c : folded) c = Lower(c);
    if (seen.emplace(folded, true).second) keys.push_back(e.key);
  }
  return keys;
}

}  // namespace win32
