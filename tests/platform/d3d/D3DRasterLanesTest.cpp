// The span paths' lane arithmetic against the pixel stage's own, for every
// texel, colour and destination channel: the lanes regroup the stage's sums
// to fit 16 bits, and a carry lost there shows only at a few values.

#if defined(__SSE2__)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/d3d/D3DFilteredRow.h"
#include "platform/d3d/D3DPointRow.h"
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
      const __m128i product =
          ChannelProductWords(_mm_set1_epi16(static_cast<short>(texel)), _mm_set1_epi16(static_cast<short>(colour)));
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
          const __m128i d =
              _mm_add_epi16(_mm_set1_epi16(static_cast<short>(dest)), _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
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

// A filtered sample is any 8.8 value, not only a whole channel: its product
// with each colour channel, four to a register as the filtered spans take
// it, must be the stage's for every sample and colour.
TEST(RasterLanesTest, LanesGiveTheStagesProductOfEverySampleAndColour) {
  for (int colour = 0; colour < 256; ++colour) {
    const __m128i c = _mm_set1_epi32(colour << 8);
    for (int sample = 0; sample <= kFull; sample += 4) {
      const __m128i x = _mm_add_epi32(_mm_set1_epi32(sample), _mm_setr_epi32(0, 1, 2, 3));
      const Lanes product(Mul88Lanes(x, c));
      for (int i = 0; i < 4 && sample + i <= kFull; ++i)
        ASSERT_EQ(product.value[2 * i], Mul88(sample + i, colour << 8)) << sample + i << " x " << colour;
    }
  }
}

// The wider lanes' point rows (where the CPU has them) over a texture of
// every texel alpha with every channel value, in colours across the range,
// onto destinations spread over all values or chosen where the stage's sum
// falls just below a multiple of its divisor: each pixel the stage's
// product and blend, a texel with no alpha leaving the destination as it is.
TEST(RasterLanesTest, WidePointRowsGiveTheStagesBlends) {
  if (!D3DHasWideLanes()) GTEST_SKIP() << "no 256-bit lanes on this CPU";
  const StageBlend<kBlendNormal> normal;
  const StageBlend<kBlendAdd> add;
  constexpr int kCount = 65536;
  std::vector<std::uint32_t> texels(kCount), dest(kCount);
  for (int i = 0; i < kCount; ++i) {
    const auto alpha = static_cast<std::uint32_t>(i >> 8), value = static_cast<std::uint32_t>(i & 255);
    texels[i] = alpha << 24 | value << 16 | ((value * 7 + alpha) & 255u) << 8 | ((value * 13 + 5) & 255u);
    dest[i] = static_cast<std::uint32_t>(i * 2654435761u);
  }
  for (int step = 0; step < 24; ++step)
    for (bool added : {false, true}) {
      const std::uint32_t colour = step == 0 ? 0xFFFFFFFFu : (step * 0x0B3D5F71u) | (step < 3 ? 0xFF000000u : 0u);
      const int ca = static_cast<int>(colour >> 24) << 8;
      const int c[3] = {static_cast<int>(colour & 255) << 8, static_cast<int>((colour >> 8) & 255) << 8,
                        static_cast<int>((colour >> 16) & 255) << 8};
      if (!added && step % 3 == 0) {
        // Each destination channel where the stage's sum falls closest
        // below a multiple of its divisor, so that a carry lost on the way
        // shows in the result.
        constexpr std::uint64_t kDivisor = std::uint64_t{kFull} * 256;
        for (int i = 0; i < kCount; ++i) {
          const int alpha = Mul88(static_cast<int>(texels[i] >> 24) << 8, ca);
          std::uint32_t chosen = dest[i] & 0xFF000000u;
          for (int k = 0; k < 3; ++k) {
            const std::uint64_t source =
                static_cast<std::uint64_t>(Mul88(static_cast<int>((texels[i] >> (8 * k)) & 255) << 8, c[k]));
            std::uint64_t sum = source * static_cast<std::uint64_t>(alpha) + kDivisor / 2;
            const std::uint64_t stepSum = 256u * static_cast<std::uint64_t>(kFull - alpha);
            std::uint64_t best = 0, bestD = 0;
            for (std::uint64_t d = 0; d < 256; ++d, sum += stepSum)
              if (sum % kDivisor > best) best = sum % kDivisor, bestD = d;
            chosen |= static_cast<std::uint32_t>(bestD) << (8 * k);
          }
          dest[i] = chosen;
        }
      }
      // Row y of the 256 x 256 texture holds the texels of alpha y; the
      // spans end short of the row by 0 to 7 pixels, which stay as they are.
      std::vector<std::uint32_t> out = dest;
      for (int y = 0; y < 256; ++y) {
        D3DPointRow row;
        row.bits = reinterpret_cast<const std::uint8_t*>(texels.data());
        row.pitch = 256 * 4;
        row.dest = out.data() + y * 256;
        row.count = 256 - y % 8;
        row.u = 0x8000;  // texel x at pixel x
        row.du = 0x10000;
        row.v = static_cast<std::uint32_t>(y) << 16 | 0x8000;
        row.colour = colour;
        row.add = added;
        ASSERT_EQ(D3DDrawPointRow(row), row.count);
      }
      for (int i = 0; i < kCount; ++i) {
        const int alpha = Mul88(static_cast<int>(texels[i] >> 24) << 8, ca);
        std::uint32_t expected = dest[i];
        if (alpha != 0 && (i & 255) < 256 - (i >> 8) % 8) {
          expected = 0xFF000000u;
          for (int k = 0; k < 3; ++k) {
            const int source = Mul88(static_cast<int>((texels[i] >> (8 * k)) & 255) << 8, c[k]);
            const int d = static_cast<int>((dest[i] >> (8 * k)) & 255);
            expected |= static_cast<std::uint32_t>(added ? add(source, d, alpha) : normal(source, d, alpha)) << (8 * k);
          }
        }
        ASSERT_EQ(out[i], expected) << (added ? "added" : "normal") << " colour " << std::hex << colour << " texel "
                                    << texels[i] << " over " << dest[i];
      }
    }
}

}  // namespace
}  // namespace d3dtest
#endif
