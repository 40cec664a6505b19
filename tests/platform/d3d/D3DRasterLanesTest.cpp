// The span paths' lane arithmetic against the pixel stage's own, for every
// texel, colour and destination channel: the lanes regroup the stage's sums
// to fit 16 bits, and a carry lost there shows only at a few values.

#if defined(__SSE2__)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/d3d/D3DRasterLanes.h"
#include "platform/d3d/D3DRasterStage.h"

namespace d3dtest {
namespace {

using namespace D3DRasterInternal;

// The stage's texel x colour product and its blend of that source into a
// destination channel, for one blend pair.
template <int Blend>
struct StageBlend {
  D3DRasterTarget target;
  D3DRasterState state;
  PixelStage<kD3DTarget32, kD3DTexNone, Blend, true> stage{target, nullptr, state};
  int operator()(int source, int dest, int alpha) const {
    return std::min(stage.BlendChannel(source, dest, alpha), 255);
  }
};

// The eight lanes, read back.
struct Lanes {
  alignas(16) std::uint16_t value[8];
  explicit Lanes(__m128i x) { _mm_store_si128(reinterpret_cast<__m128i*>(value), x); }
};

TEST(RasterLanesTest, WordsGiveTheStagesProductsAndBlends) {
  const StageBlend<kBlendNormal> normal;
  const StageBlend<kBlendAdd> add;
  int checked = 0;
  for (int texel = 0; texel < 256; ++texel)
    for (int colour = 0; colour < 256; ++colour) {
      const int source = Mul88(texel << 8, colour << 8);
      const __m128i product = ChannelProductWords(_mm_set1_epi16(static_cast<short>(texel)),
                                                  _mm_set1_epi16(static_cast<short>(colour)));
      ASSERT_EQ(Lanes(product).value[5], source) << texel << " x " << colour;
      // Alphas a product can take (each texel alpha meets each colour alpha
      // many times over the loops), each against every destination
      // channel, eight to a register.
      const __m128i s = _mm_set1_epi16(static_cast<short>(source));
      for (int k = 0; k < 16; ++k) {
        const int alpha =
            Mul88(((texel * 7 + colour * 13 + k * 29) & 255) << 8, ((texel + 2 * colour + k * 71) & 255) << 8);
        const __m128i a = _mm_set1_epi16(static_cast<short>(alpha));
        for (int dest = 0; dest < 256; dest += 8) {
          const __m128i d = _mm_add_epi16(_mm_set1_epi16(static_cast<short>(dest)), _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
          const Lanes blended(BlendNormalWords(s, d, a)), added(AddWords(s, d, a));
          for (int i = 0; i < 8; ++i) {
            ASSERT_EQ(std::min<int>(blended.value[i], 255), normal(source, dest + i, alpha))
                << "normal source " << source << " alpha " << alpha << " dest " << dest + i;
            ASSERT_EQ(std::min<int>(added.value[i], 255), add(source, dest + i, alpha))
                << "added source " << source << " alpha " << alpha << " dest " << dest + i;
          }
          checked += 8;
        }
      }
    }
  EXPECT_EQ(checked, 256 * 256 * 16 * 256);
}

}  // namespace
}  // namespace d3dtest
#endif
