// Arbitrary bytes as an Internet shortcut file ("play.url"): the address
// found is one line of the input, without its line break, and only a
// checked web address would ever be handed on.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/Shell.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input, so that a read past it is seen.
  const std::vector<char> text(data, data + size);
  std::string url;
  if (!win32::ShortcutAddress(text.data(), text.size(), &url)) return 0;
  if (url.find('\n') != std::string::npos) std::abort();
  if (std::string(text.begin(), text.end()).find(url) == std::string::npos) std::abort();
  return 0;
}
