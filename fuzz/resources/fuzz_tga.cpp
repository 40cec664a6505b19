// The .tga loader over arbitrary bytes.
#include <memory>

#include "framework/resources/ImageLib.h"
#include "fuzz/resources/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string name = FuzzWriteFile("in.tga", data, size);
  std::unique_ptr<ImageLib::Image> image(ImageLib::LoadImageFile(name, false));
  if (image) {
    volatile std::uint32_t sum = 0;
    for (int i = 0; i < image->width * image->height; ++i) sum = sum + image->bits[i];
  }
  return 0;
}
