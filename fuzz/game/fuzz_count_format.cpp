// Arbitrary bytes as the found counter's format (the parameter file's text):
// a format is used only with one integer conversion, so no input reads an
// argument that was never passed; the text shown stays short.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/minigames/CountFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int value =
      static_cast<int>(data[0] | data[1] << 8 | data[2] << 16 | static_cast<std::uint32_t>(data[3]) << 24);
  std::wstring format;
  for (std::size_t i = 4; i + 1 < size; i += 2) format.push_back(static_cast<wchar_t>(data[i] | data[i + 1] << 8));
  const std::wstring shown = FormatCount(format, value);
  if (shown.size() > format.size() * 4 + 2048) std::abort();
  return 0;
}
