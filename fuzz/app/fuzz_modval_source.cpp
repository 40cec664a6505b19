// A source file of live constants from arbitrary bytes, re-read against
// records on its first eight lines: the scanner must store what parses and
// stop at what does not, never read past a line or fault.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "framework/app/ModValues.h"

namespace {

// Eight hooked records, made once.
Vireo::ModValueFile& Records() {
  static std::uint8_t records[8][16] = {};
  static Vireo::ModValueFile file = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);  // the error boxes print instead
    Vireo::ModValueFile f;
    for (int i = 0; i < 8; ++i) {
      Vireo::CreateModValueEntry(records[i]);
      f.mRecords[i] = {records[i], i + 1};
    }
    f.mUsed = true;
    return f;
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Vireo::ModValueFile& file = Records();
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  Vireo::ScanModValueSource("fuzz.cpp", in, file);
  return 0;
}
