#pragma once
// Small readers the tests share: a file's whole text, and what the window
// system says of a window the program under test opened on a real display.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace Vireo::test {

// The file's bytes as text, empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The window system's word on a window of that title ("IsViewable",
// "IsUnMapped"), empty when there is none. The title is the test's own.
inline std::string MapState(const std::string& title) {
  FILE* p = popen(("xwininfo -name '" + title + "' 2>/dev/null").c_str(), "r");
  if (p == nullptr) return "";
  std::string text;
  char chunk[512];
  for (std::size_t n; (n = fread(chunk, 1, sizeof chunk, p)) > 0;) text.append(chunk, n);
  pclose(p);
  const std::size_t at = text.find("Map State: ");
  return at == std::string::npos ? "" : text.substr(at + 11, text.find('\n', at) - at - 11);
}

}  // namespace Vireo::test
