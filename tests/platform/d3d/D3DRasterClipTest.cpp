// The set-up's rounding to 16.16 against lround, which it replaces inline:
// halves either side of zero, the doubles next to them, the clamps' ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "platform/d3d/D3DRasterClip.h"

namespace d3dtest {
namespace {

using D3DRasterInternal::ToFixed;

std::int32_t Reference(double v, double lo, double hi) {
  return static_cast<std::int32_t>(std::lround(std::clamp(v, lo, hi) * 65536.0));
}

TEST(RasterClipTest, FixedPointRoundsAsLround) {
  std::mt19937 random(5);
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                -1.0,
                                16383.0,
                                -16383.0,
                                1e300,
                                -1e300,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
  for (int i = 0; i < 4000; ++i) {
    // Halves of a 16.16 step and their neighbours, then anything in range.
    const double half = (static_cast<int>(random() % 2000000) - 1000000 + 0.5) / 65536.0;
    values.push_back(half);
    values.push_back(std::nextafter(half, 0.0));
    values.push_back(std::nextafter(half, half * 2));
    values.push_back(std::uniform_real_distribution<double>(-20000.0, 20000.0)(random));
    values.push_back(std::uniform_real_distribution<double>(-1e6, 1e6)(random));  // past 32 bits, cut as lround's
  }
  for (double v : values)
    for (const auto& [lo, hi] :
         {std::pair{-16383.0, 16383.0}, std::pair{0.0, 255.0}, std::pair{-0.5, 1023.5}, std::pair{-1e6, 1e6}})
      ASSERT_EQ(ToFixed(v, lo, hi), Reference(v, lo, hi)) << v << " in " << lo << ".." << hi;
  EXPECT_EQ(ToFixed(std::numeric_limits<double>::quiet_NaN(), 0.0, 255.0), 0);
}

}  // namespace
}  // namespace d3dtest
