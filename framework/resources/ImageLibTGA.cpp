// TGA: only uncompressed 32-bit files with 8 alpha bits and the top-left
// origin (descriptor 0x28) are read; the pixels follow the 18-byte header.
#include <bit>
#include <memory>

#include "framework/resources/ImageLib.h"
#include "framework/resources/PakInterface.h"

namespace ImageLib {

Image* ReadTGAImage(const std::string& fileName) {
  PakFileHandle* f = PakFOpen(fileName.c_str(), "rb");
  if (!f) return nullptr;
  std::unique_ptr<Image> image;
  std::uint8_t h[18];
  if (PakFRead(h, 1, sizeof h, f) == sizeof h) {
    int width = h[12] | h[13] << 8;
    int height = h[14] | h[15] << 8;
    int depth = h[16];
    int descriptor = h[17];
    if (depth == 32 && descriptor == 0x28) {
      image = std::make_unique<Image>();
      std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
      // A file shorter than its pixels is refused rather than half read.
      if (!image->Allocate(width, height) || PakFRead(image->bits, 4, count, f) != count) {
        image.reset();
      } else if constexpr (std::endian::native != std::endian::little) {
        for (std::size_t i = 0; i < count; ++i) image->bits[i] = __builtin_bswap32(image->bits[i]);
      }
    }
  }
  PakFClose(f);
  return image.release();
}

}  // namespace ImageLib
