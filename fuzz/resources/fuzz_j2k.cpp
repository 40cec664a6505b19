// The .j2k loader over arbitrary bytes.
#include "framework/resources/ImageLib.h"
#include "fuzz/resources/FuzzImage.h"

// libFuzzer calls this once before the first input, so the codec is not loaded again for each one.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ImageLib::LoadJ2KCodec();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzLoadImage("in.j2k", data, size);
}
