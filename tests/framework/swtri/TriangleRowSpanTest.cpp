// Spans along a texel row (v the same across the span, as in unrotated
// quads) take a fetch without per-pixel index checks where every texel they
// reach is inside the texture. Every table entry against the slow reference
// on such triangles: v constant, or changing only from row to row, and u
// running inside the texture, across its edges or far outside it.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "framework/swtri/core/TriangleRaster.h"
#include "tests/framework/swtri/SwtriTestSupport.h"
#include "tests/framework/swtri/TriangleModel.h"

using namespace Vireo;

namespace {

TEST(TriangleRowSpans, EveryEntryMatchesTheReferenceOnUnrotatedTriangles) {
  FillTriangleRasterTable();
  std::mt19937 rng(33);
  auto r = [&rng]() { return static_cast<std::uint32_t>(rng()); };
  constexpr int kW = 41, kH = 23;
  static const std::uint32_t kAlphas[] = {0, 8, 9, 128, 239, 240, 241, 255};
  for (int index = 0; index < kTriangleRasterTableSize; ++index) {
    const int bytes = index < 64 ? 4 : 2;
    for (int round = 0; round < 60; ++round) {
      const int w = 1 + static_cast<int>(r() % 40), h = 1 + static_cast<int>(r() % 9);
      std::vector<std::uint32_t> texels(static_cast<std::size_t>(w) * h);
      for (auto& t : texels) t = ((r() % 3 ? kAlphas[r() % 8] : r() & 0xFF) << 24) | (r() & 0xFFFFFF);
      const TriangleTexture texture{texels.data(),
                                    0,
                                    (w - 1) << 16,
                                    (h - 1) << 16,
                                    static_cast<std::uint32_t>(w),
                                    static_cast<std::uint32_t>(w * h),
                                    static_cast<std::uint32_t>(h)};
      const TriangleColor colour{r() & 0xFF, r() & 0xFF, r() & 0xFF, r() & 0xFF};
      // u along x (mostly inside the texture, now and then across an edge or
      // far out), v the same everywhere or along y only.
      const std::int32_t u0 = r() % 4 == 0 ? static_cast<std::int32_t>(r() % (8u << 16)) - (4 << 16)
                                           : static_cast<std::int32_t>(r() % (static_cast<std::uint32_t>(w) << 16));
      const std::int32_t du = static_cast<std::int32_t>(r() % (3u << 16)) - (1 << 16);
      const std::int32_t v0 =
          static_cast<std::int32_t>(r() % (static_cast<std::uint32_t>(h + 1) << 16)) - (r() % 8 == 0 ? (2 << 16) : 0);
      const std::int32_t dv = r() % 2 ? 0 : static_cast<std::int32_t>(r() % (1u << 15));
      TriangleSetupVertex v[3]{};
      for (auto& p : v) {
        p.x = static_cast<std::int32_t>(r() % (static_cast<std::uint32_t>(kW) << 16));
        p.y = static_cast<std::int32_t>(r() % (static_cast<std::uint32_t>(kH) << 16));
        p.u = u0 + static_cast<std::int32_t>((static_cast<std::int64_t>(p.x) * du) >> 16);
        p.v = v0 + static_cast<std::int32_t>((static_cast<std::int64_t>(p.y) * dv) >> 16);
        p.alpha = static_cast<std::int32_t>(r() & 0xFF) << 16;
        p.red = static_cast<std::int32_t>(r() & 0xFF) << 16;
        p.green = static_cast<std::int32_t>(r() & 0xFF) << 16;
        p.blue = static_cast<std::int32_t>(r() & 0xFF) << 16;
      }
      SwtriTest::GuardedBuffer fast(kW, kH, bytes, 8, 0);
      fast.Randomise(rng);
      SwtriTest::GuardedBuffer model = fast;
      TriangleRasterTable[index](v, fast.Origin(), fast.pitch, &texture, &colour);
      SwtriModel::Rasterize(index, v, model.Origin(), model.pitch, texture, colour);
      if (fast.data != model.data) {
        for (int y = -8; y < kH + 8; ++y)
          for (int x = -8; x < kW + 8; ++x)
            ASSERT_EQ(fast.Pixel(x, y), model.Pixel(x, y))
                << TriangleRasterMemberName(index) << " round " << round << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
