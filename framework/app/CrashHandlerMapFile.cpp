// The crash report's code addresses named from the linker's map file.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <utility>

#include "framework/app/CrashHandler.h"
#include "framework/base/FormatString.h"
#include "platform/imagehlp/ImageHlp.h"
#include "platform/win32/FileFind.h"
#include "platform/win32/ModuleTable.h"
#include "platform/win32/NativePath.h"

namespace Vireo {

namespace {

using Key = std::pair<unsigned, unsigned>;  // section, offset
using Undecorate = DWORD (*)(LPCSTR, LPSTR, DWORD, DWORD);

constexpr std::size_t kMaxMapLine = 4095;

// The entry that holds the address: the first not below it, or the one
// before when that is not an exact hit; only within the address's section.
template <typename Map>
typename Map::const_iterator Containing(const Map& map, const Key& key) {
  auto it = map.lower_bound(key);
  if (it != map.end() && it != map.begin() && it->first.second != key.second) --it;
  if (it == map.end() || it->first.first != key.first || it->first.second > key.second) return map.end();
  return it;
}

}  // namespace

bool CrashHandler::HexStringToUInt(const std::string& text, unsigned* out) {
  *out = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    unsigned value = 0;
    if (c >= '0' && c <= '9')
      value = static_cast<unsigned>(c - '0');
    else if (c >= 'A' && c <= 'F')
      value = static_cast<unsigned>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f')
      value = static_cast<unsigned>(c - 'a' + 10);
    else
      return false;
    const std::size_t shift = 4 * (text.size() - 1 - i);
    if (shift < 32) *out += value << shift;
  }
  return true;
}

void CrashHandler::ApplyMapFile(std::string* report) {
  WIN32_FIND_DATAA found{};
  HANDLE find = FindFirstFileA("*.map", &found);
  if (find == INVALID_HANDLE_VALUE) return;
  const std::string path = found.cFileName;
  FindClose(find);
  std::ifstream in(win32::NativePath(path), std::ios::binary);
  if (!in) return;
  ApplyMapText(in, report);
}

void CrashHandler::ApplyMapText(std::istream& in, std::string* report) {
  std::map<Key, std::string> symbols;
  std::map<Key, std::pair<std::string, int>> lines;
  std::string source;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxMapLine) break;
    unsigned section = 0, offset = 0;
    if (line.size() >= 23 && line[5] == ':') {
      const std::size_t blank = line.find(' ', 21);
      if (HexStringToUInt(line.substr(1, 4), &section) && HexStringToUInt(line.substr(6, 8), &offset) &&
          line[20] == ' ' && blank != std::string::npos)
        symbols[{section, offset}] = line.substr(21, blank - 21);
    } else if (line.rfind("Line numbers", 0) == 0) {
      const std::size_t open = line.find('(');
      const std::size_t close = line.rfind(')');
      if (open == std::string::npos)
        source.clear();
      else
        source =
            line.substr(open + 1, close == std::string::npos || close < open ? std::string::npos : close - open - 1);
    } else if (!source.empty() && line.size() == 80) {
      for (int e = 0; e < 4; ++e) {
        const std::size_t at = static_cast<std::size_t>(20 * e);
        int number = 0;
        if (std::sscanf(line.substr(at, 6).c_str(), "%d", &number) != 1) continue;
        if (HexStringToUInt(line.substr(at + 7, 4), &section) && HexStringToUInt(line.substr(at + 12, 8), &offset))
          lines[{section, offset}] = {source, number};
      }
    }
  }

  Undecorate undecorate = nullptr;
  if (HMODULE help = LoadLibraryA("IMAGEHLP.DLL")) {
    undecorate = reinterpret_cast<Undecorate>(GetProcAddress(help, "UnDecorateSymbolName"));
    FreeLibrary(help);
  }
  std::string& text = *report;
  for (std::size_t i = 4; i < text.size(); ++i) {
    if (text[i] != ':') continue;
    unsigned section = 0, offset = 0;
    if (!HexStringToUInt(text.substr(i - 4, 4), &section) || !HexStringToUInt(text.substr(i + 1, 8), &offset)) continue;
    const Key key{section, offset};
    auto symbol = Containing(symbols, key);
    if (symbol == symbols.end()) continue;
    std::string name(4096, '\0');
    if (undecorate == nullptr || undecorate(symbol->second.c_str(), name.data(), 4096, 0x388) == 0)
      name = symbol->second;
    else
      name.resize(name.find('\0'));
    const unsigned displacement = offset - symbol->first.second;
    if (displacement != 0) name += FormatString("+0x%X", displacement);
    auto where = Containing(lines, key);
    if (where != lines.end())
      name += FormatString("\r\n    %s line %d +0x%X", where->second.first.c_str(), where->second.second,
                           offset - where->first.second);
    // The scan goes on after the inserted text: a name that itself reads as
    // an address would otherwise be replaced again and again. An empty name
    // at the start of the report leaves nothing to step past, so the next
    // colon looked at is never before the fifth character.
    text.replace(i - 4, 13, name);
    i = std::max<std::size_t>(i - 4 + name.size(), 4) - 1;
  }
}

}  // namespace Vireo
