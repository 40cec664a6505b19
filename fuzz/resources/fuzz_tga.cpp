// The .tga loader over arbitrary bytes.
#include "fuzz/resources/FuzzImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzLoadImage("in.tga", data, size);
}
