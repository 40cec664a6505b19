// Arbitrary bytes as a registry store file: read as intact or as damaged,
// never past the end.

#include <cstddef>
#include <cstdint>

#include "platform/win32/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t count = 0;
  win32::ParseRegistryStore(data, size, &count);
  return 0;
}
