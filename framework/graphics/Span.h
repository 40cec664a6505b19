#pragma once
// A horizontal run of pixels: (x .. x + width - 1, y).

namespace Vireo {

struct Span {
  int mY = 0;
  int mX = 0;
  int mWidth = 0;
};

}  // namespace Vireo
