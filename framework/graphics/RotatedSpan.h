#pragma once
// The span clipping shared by the software image's and the surface's rotated
// draws: each destination row is mapped back into the source in 16.16 steps
// and its pixels narrowed to those whose bilinear sample, a 2x2 block of
// texels, lies wholly inside the source, so that the row's loop tests
// nothing.

#include <algorithm>

namespace Vireo::RotatedSpan {

using i64 = long long;

// A 16.16 position, held to a range no image reaches so that the conversion
// is always defined.
inline i64 ToFixed(double v) { return static_cast<i64>(std::clamp(v * 65536.0, -4e15, 4e15)); }

// Narrows [first, last] along one axis so that every sample's 2x2 block lies
// inside a source extent of n texels; false when the row has nothing to
// draw. The margins absorb the truncation of the divisions, so a block that
// would just fit may be dropped. Internal to each draw's file: the compiler
// then specialises it for that draw's calls and keeps it out of line, which
// keeps the draws' many row loops small.
[[maybe_unused]] static bool Narrow(i64 pos, i64 step, i64 n, bool lastFromZero, i64& first, i64& last) {
  if (step < 0) {
    if (pos < 0) return false;
    first = std::max(first, ((n << 16) - 0x27FFF - pos) / step);
    last = std::min(last, ((lastFromZero ? 0 : 0x7FFF) - pos) / step);
  } else if (step > 0) {
    if ((pos >> 16) >= n - 1) return false;
    first = std::max(first, (0x10000 - pos) / step);
    last = std::min(last, ((n << 16) - 0x17FFF - pos) / step);
  } else if (pos < 0 || pos >= ((n - 1) << 16)) {
    return false;
  }
  return true;
}

}  // namespace Vireo::RotatedSpan
