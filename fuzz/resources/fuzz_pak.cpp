// The archive directory reader over arbitrary bytes (scrambled with the
// format's key first, so that the fuzzer works on the plain directory),
// then every entry read whole, by bytes and by lines.
#include <vector>

#include "framework/resources/PakInterface.h"
#include "fuzz/resources/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  for (std::uint8_t& b : bytes) b ^= kPakKey;
  std::string name = FuzzWriteFile("in.pak", bytes.data(), bytes.size());
  PakInterface pak;
  if (!pak.AddPakFile(name)) return 0;
  // Walk the directory again to learn the names it holds.
  std::size_t at = 8;
  while (at + 2 <= size && !(data[at] & 0x80)) {
    std::size_t len = data[at + 1];
    if (at + 2 + len > size) break;
    std::string entry(reinterpret_cast<const char*>(data + at + 2), len);
    at += 2 + len + 12;
    PakFileHandle* h = pak.FOpen(entry.c_str(), "rb");
    if (!h) continue;
    char buf[64];
    while (pak.FRead(buf, 3, sizeof buf / 3, h) > 0) {
    }
    pak.FSeek(h, 0, SEEK_SET);
    while (pak.FGetS(buf, sizeof buf, h)) {
    }
    pak.FSeek(h, -1, SEEK_END);
    pak.UnGetC(pak.FGetC(h), h);
    pak.FClose(h);
  }
  return 0;
}
