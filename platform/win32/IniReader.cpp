#include "platform/win32/IniReader.h"

#include <cstdio>
#include <unordered_map>

#include "platform/win32/NativePath.h"

namespace win32 {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

}  // namespace

void IniReader::Parse(const char* data, std::size_t size) {
  mSections.clear();
  mNames.clear();
  // Section names folded to lower case, to their index: a file of many
  // sections parses in linear time.
  std::unordered_map<std::string, std::size_t> index;
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t current = kNone;
  std::size_t pos = 0;
  while (pos < size) {
    std::size_t end = pos;
    while (end < size && data[end] != '\n') ++end;
    const std::string line = Trim(std::string(data + pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      const std::size_t close = line.find(']');
      const std::string name = Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      std::string folded = name;
      for (char& c : folded) c = Lower(c);
      const auto found = index.emplace(folded, mSections.size());
      if (found.second) {
        mSections.push_back({name, {}});
        mNames.push_back(name);
      }
      current = found.first->second;
      continue;
    }
    const std::size_t equals = line.find('=');
    if (current == kNone || equals == std::string::npos) continue;
    std::string key = Trim(line.substr(0, equals));
    std::string value = Trim(line.substr(equals + 1));
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
      value = value.substr(1, value.size() - 2);
    mSections[current].entries.push_back({std::move(key), std::move(value)});
  }
}

bool IniReader::Load(const std::string& path) {
  Parse(nullptr, 0);
  std::FILE* file = std::fopen(NativePath(path).c_str(), "rb");
  if (!file) return false;
  std::string bytes;
  char chunk[4096];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
  const bool failed = std::ferror(file) != 0;  // a folder opens but cannot be read
  std::fclose(file);
  if (failed) return false;
  Parse(bytes.data(), bytes.size());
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
