// A linker map file and a crash report from arbitrary bytes (split at the
// first NUL): the map-file pass must read what it can and rewrite only the
// report's addresses, never fault.
#include <cstdint>
#include <sstream>
#include <string>

#include "framework/app/CrashHandler.h"
#include "platform/imagehlp/ImageHlp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = (RegisterImageHlpModule(), true);
  (void)registered;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  std::istringstream map(input.substr(0, split));
  std::string report =
      split == std::string::npos ? std::string("Logical Address: 0001:00000010\r\n") : input.substr(split + 1);
  Vireo::CrashHandler::ApplyMapText(map, &report);
  return 0;
}
