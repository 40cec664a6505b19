#pragma once
// The one conversion of the widgets' double positions and values to pixels
// and indices: toward zero as a plain cast, but a value that is not a number
// counts as 0 and one beyond the int range stops at its end, so that no
// caller-set position can reach an undefined conversion.

#include <cmath>
#include <limits>

namespace Vireo {

inline int TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

}  // namespace Vireo
