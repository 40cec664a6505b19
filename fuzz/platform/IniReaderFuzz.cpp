// Arbitrary bytes as a settings file: parsed in linear time, and every
// section and key the parser found can be read back, never past the end.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win32/IniReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  win32::IniReader reader;
  reader.Parse(reinterpret_cast<const char*>(data), size);
  std::string value;
  for (const std::string& section : reader.SectionNames()) {
    for (const std::string& key : reader.Keys(section)) reader.Find(section, key, &value);
    reader.Find(section, "Met", &value);
  }
  return 0;
}
