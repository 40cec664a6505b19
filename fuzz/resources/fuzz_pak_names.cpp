// The archive's name normalisation over arbitrary names: a key is its own
// normal form, holds no "." component and a ".." one only at its start,
// keeps to the length limit, and is the same for "/" and "\" spellings.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/resources/PakInterface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string name(reinterpret_cast<const char*>(data), size);
  name = name.substr(0, name.find('\0'));
  std::string key;
  if (!PakNormalizePath(name.c_str(), key)) return 0;
  if (key.size() > kPakMaxName) std::abort();
  std::string again;
  if (!PakNormalizePath(key.c_str(), again) || again != key) std::abort();
  std::string slashed = name;
  for (char& c : slashed)
    if (c == '\\') c = '/';
  std::string other;
  if (!PakNormalizePath(slashed.c_str(), other) || other != key) std::abort();
  bool leading = true;
  for (std::size_t start = key[0] == '\\' ? 1 : 0; start < key.size();) {
    std::size_t end = key.find('\\', start);
    if (end == std::string::npos) end = key.size();
    const std::string part = key.substr(start, end - start);
    if (part.empty() && end != key.size()) std::abort();  // "\\\\" inside
    if (part == ".") std::abort();
    if (part == ".." && !leading) std::abort();
    if (part != "..") leading = false;
    for (char c : part)
      if (c >= 'a' && c <= 'z') std::abort();
    start = end + 1;
  }
  return 0;
}
