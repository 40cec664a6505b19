/*
 * Shifts each colour channel so that the highest bit of its mask lands on the top bit of its byte
 * in the result, and sets alpha to 255. Both entry points run one template, instantiated for the
 * size of the source pixel.
 */
#include "framework/directx/SurfaceConvert.h"

#include <cstring>

namespace Vireo {

int HighestSetBit(std::uint32_t mask) {
  for (int bit = 31; bit >= 1; --bit)
    if (mask & (1u << bit)) return bit;
  return 0;
}

namespace {

std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask, int shift) {
  const auto masked = static_cast<std::int32_t>(pixel & mask);
  return shift > 0 ? static_cast<std::uint32_t>(masked) << shift : static_cast<std::uint32_t>(masked >> -shift);
}

template <class Pixel>
void Convert(std::uint32_t* dest, int width, int height, const DDSURFACEDESC2& surface) {
  const DDPIXELFORMAT& f = surface.ddpfPixelFormat;
  // For 5-6-5 the shifts are 8, 5 and 3, so white 0xFFFF becomes 0xFFF8FCF8: the missing low bits
  // stay zero.
  const int rs = 23 - HighestSetBit(f.dwRBitMask), gs = 15 - HighestSetBit(f.dwGBitMask);
  const int bs = 7 - HighestSetBit(f.dwBBitMask);
  const auto* row = static_cast<const unsigned char*>(surface.lpSurface);
  // Source rows advance by lPitch bytes, which may include padding, while dest is packed at width
  // pixels a row.
  for (int y = 0; y < height; ++y, row += surface.lPitch, dest += width) {
    for (int x = 0; x < width; ++x) {
      Pixel p;
      std::memcpy(&p, row + static_cast<size_t>(x) * sizeof(Pixel), sizeof(Pixel));
      dest[x] =
          0xFF000000u | Channel(p, f.dwRBitMask, rs) | Channel(p, f.dwGBitMask, gs) | Channel(p, f.dwBBitMask, bs);
    }
  }
}

}  // namespace

void ConvertSurface32ToARGB(std::uint32_t* dest, int width, int height, const DDSURFACEDESC2& surface) {
  Convert<std::uint32_t>(dest, width, height, surface);
}

void ConvertSurface16ToARGB(std::uint32_t* dest, int width, int height, const DDSURFACEDESC2& surface) {
  Convert<std::uint16_t>(dest, width, height, surface);
}

}  // namespace Vireo
