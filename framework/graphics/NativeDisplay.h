#pragma once
// The display's pixel format as software images read it: for each of red,
// green and blue a mask, a bit count and a shift. Software images place their
// premultiplied native copy in this layout.

#include <cstdint>

namespace Vireo {

struct NativeDisplay {
  std::uint32_t mRedMask = 0x00FF0000;
  std::uint32_t mGreenMask = 0x0000FF00;
  std::uint32_t mBlueMask = 0x000000FF;
  int mRedBits = 8;
  int mGreenBits = 8;
  int mBlueBits = 8;
  int mRedShift = 16;
  int mGreenShift = 8;
  int mBlueShift = 0;
};

}  // namespace Vireo
