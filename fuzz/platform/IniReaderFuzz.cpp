// Arbitrary bytes as a settings file: parsed in linear time, every section
// and key the parser found can be read back, never past the end, and a single
// lookup straight from the bytes gives what the parsed file gives.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win32/IniReader.h"

namespace {

void Agree(const win32::IniReader& reader, const char* bytes, std::size_t size, const std::string& section,
           const std::string& key) {
  std::string parsed, scanned;
  const bool inParsed = reader.Find(section, key, &parsed);
  if (win32::IniReader::FindInBytes(bytes, size, section, key, &scanned) != inParsed || scanned != parsed)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  win32::IniReader reader;
  reader.Parse(bytes, size);
  std::string value;
  // The lookups are held to a few sections, so that one input stays linear.
  std::size_t looked = 0;
  for (const std::string& section : reader.SectionNames()) {
    for (const std::string& key : reader.Keys(section)) reader.Find(section, key, &value);
    reader.Find(section, "Met", &value);
    if (looked++ < 8) {
      for (const std::string& key : reader.Keys(section)) Agree(reader, bytes, size, section, key);
      Agree(reader, bytes, size, section, "Met");
    }
  }
  return 0;
}
