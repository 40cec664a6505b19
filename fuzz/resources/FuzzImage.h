#pragma once
// The image loaders over arbitrary bytes: the input goes to a file of the
// given name (its extension picks the loader), and every pixel of a decoded
// image is read, so that a size the loader got wrong shows as a bad read.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/resources/ImageLib.h"
#include "fuzz/resources/FuzzFile.h"

inline int FuzzLoadImage(const std::string& stem, const std::uint8_t* data, std::size_t size) {
  std::string name = FuzzWriteFile(stem, data, size);
  std::unique_ptr<ImageLib::Image> image(ImageLib::LoadImageFile(name, false));
  if (image) {
    volatile std::uint32_t sum = 0;
    for (int i = 0; i < image->width * image->height; ++i) sum = sum + image->bits[i];
  }
  return 0;
}
