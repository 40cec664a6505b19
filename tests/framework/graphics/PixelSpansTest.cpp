// The vector span kernels against the scalar rules they stand for, on random
// rows of every length around the block size, every alpha class mixed.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "framework/graphics/PixelBlend.h"
#include "framework/graphics/PixelSpans.h"

// The same loops built for the base instruction set, whatever the processor
// offers (the library's copy picks the widest at load time).
#define VIREO_SPANS_NAMESPACE PixelSpansBase
#include "framework/graphics/PixelSpans.cpp"

namespace Vireo {
namespace {

using namespace PixelBlend;
using Row = std::vector<std::uint32_t>;

// Independent scalar statements of the rules.
std::uint32_t RunPathPixel(std::uint32_t d, std::uint32_t c) {
  // This holds for an opaque destination only: the mixed case forces the result's alpha to 255
  // without reading the old one. Its weights, sa and 256 - sa, add up to 256.
  const std::uint32_t sa = c >> 24;
  if (sa == 255) return c;
  if (sa == 0) return d;
  return 0xFF000000 | PairShiftSum(d, c, sa, 256 - sa);
}

// The destination keeps its alpha and each colour channel stops at 255. With scaling, a source
// channel of 200 at alpha 128 adds 200 * 128 >> 8 = 100, so a destination of 180 ends at 255
// instead of spilling into the next channel.
std::uint32_t AddPixel(std::uint32_t d, std::uint32_t c, bool scaled) {
  const std::uint32_t sa = scaled ? c >> 24 : 256;
  std::uint32_t out = d & 0xFF000000;
  for (int s : {16, 8, 0}) {
    std::uint32_t add = (c >> s) & 0xFF;
    if (scaled) add = (add * sa) >> 8;
    out |= std::min<std::uint32_t>(((d >> s) & 0xFF) + add, 255) << s;
  }
  return out;
}

class Rows {
 public:
  // The fixed seed makes a failure repeatable and gives each new Rows object the same sequence, so
  // both builds of the kernels are checked on the same data.
  std::mt19937 gen{7};
  // About a third of the pixels take their alpha from the list, because evenly drawn values would
  // rarely hit 0 and 255, where the rules branch, or their neighbours.
  std::uint32_t Pixel() {
    static const std::uint32_t alphas[] = {0, 255, 1, 254, 128};
    const std::uint32_t a = gen() % 3 == 0 ? alphas[gen() % 5] : gen() >> 24;
    return (a << 24) | (gen() & 0xFFFFFF);
  }
  Row Make(int n, bool opaque) {
    Row r(n);
    for (auto& p : r) p = opaque ? (Pixel() | 0xFF000000) : Pixel();
    return r;
  }
};

// One table lets CheckKernels run against either build. It is filled by position, and four members
// share a signature, so a swapped pair would still compile.
struct Kernels {
  void (*blend)(std::uint32_t*, const std::uint32_t*, int);
  void (*addScaled)(std::uint32_t*, const std::uint32_t*, int);
  void (*addWhole)(std::uint32_t*, const std::uint32_t*, int);
  void (*fillOver)(std::uint32_t*, std::uint32_t, std::uint32_t, int);
  void (*over)(std::uint32_t*, const std::uint32_t*, int);
  void (*grey)(std::uint32_t*, const std::uint32_t*, int, std::uint32_t, std::uint32_t);
  void (*tinted)(std::uint32_t*, const std::uint32_t*, int, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t);
};

void CheckKernels(const Kernels& k) {
  Rows rows;
  for (int iter = 0; iter < 400; ++iter) {
    // Lengths run from 0 to 39, so empty rows and leftovers after a full block are both covered.
    const int n = iter % 40;
    const Row src = rows.Make(n, false);
    const Row opaque = rows.Make(n, true);
    const Row any = rows.Make(n, false);

    Row got = opaque, want = opaque;
    k.blend(got.data(), src.data(), n);
    for (int i = 0; i < n; ++i) want[i] = RunPathPixel(opaque[i], src[i]);
    ASSERT_EQ(got, want) << "BlendOntoOpaque " << n;

    // The run path leaves transparent sources' destination alone, whatever
    // its alpha.
    got = any, want = any;
    k.blend(got.data(), src.data(), n);
    // Only these pixels are compared, since RunPathPixel's result for the others presumes an
    // opaque destination.
    for (int i = 0; i < n; ++i) {
      if ((src[i] >> 24) == 0) {
        ASSERT_EQ(got[i], any[i]);
      }
    }

    got = any, want = any;
    k.addScaled(got.data(), src.data(), n);
    for (int i = 0; i < n; ++i) want[i] = AddPixel(any[i], src[i], true);
    ASSERT_EQ(got, want) << "AddScaled " << n;

    got = any, want = any;
    k.addWhole(got.data(), src.data(), n);
    for (int i = 0; i < n; ++i) want[i] = AddPixel(any[i], src[i], false);
    ASSERT_EQ(got, want) << "AddWhole " << n;

    const std::uint32_t c = rows.Pixel();
    // The weight stays within 1 to 254, and the grey and tinted checks below use it again.
    const std::uint32_t a = 1 + rows.gen() % 254;
    Row mixed = rows.Make(n, iter % 2 == 0);
    got = mixed, want = mixed;
    k.fillOver(got.data(), c, a, n);
    for (int i = 0; i < n; ++i) want[i] = OverPairSumShift(mixed[i], c, a);
    ASSERT_EQ(got, want) << "FillOver " << n;

    // The over rule; per channel the fast stretch's channel form, shift then
    // sum, gives the same pixels.
    got = mixed, want = mixed;
    k.over(got.data(), src.data(), n);
    for (int i = 0; i < n; ++i) {
      const std::uint32_t sa = src[i] >> 24;
      // Skipping leaves the destination pixel as the expected result. It also keeps a zero weight
      // away from Weights, whose rule divides by a new alpha that would be 0 over a transparent
      // destination.
      if (sa == 0) continue;
      want[i] = OverPairShiftSum(mixed[i], src[i], sa);
      const OverWeights q = Weights(sa, mixed[i] >> 24);
      std::uint32_t channels = q.newA << 24;
      // Each channel is multiplied in place under its mask. With sa at least 1, inv and sw are at
      // most 255, so even the red product, 0xFF0000 * 255 = 0xFE010000, fits in 32 bits.
      for (std::uint32_t m : {kR, kG, kB})
        channels |= ((((mixed[i] & m) * q.inv) >> 8) + (((src[i] & m) * q.sw) >> 8)) & m;
      ASSERT_EQ(channels, want[i]);
    }
    ASSERT_EQ(got, want) << "Over " << n;

    const std::uint32_t kr = rows.gen() % 256, kg = rows.gen() % 256, kb = rows.gen() % 256;
    got = mixed, want = mixed;
    k.grey(got.data(), src.data(), n, kr, a);
    for (int i = 0; i < n; ++i) want[i] = OverGrey(mixed[i], src[i], kr, a);
    ASSERT_EQ(got, want) << "OverGrey " << n;

    got = mixed, want = mixed;
    k.tinted(got.data(), src.data(), n, kr, kg, kb, a);
    for (int i = 0; i < n; ++i) want[i] = OverTinted(mixed[i], src[i], kr, kg, kb, a);
    ASSERT_EQ(got, want) << "OverTinted " << n;
  }
}

// The division-free weights against the rule's divisions, for every weight
// and destination alpha.
TEST(PixelSpansTest, WeightsNeedNoDivision) {
  // The weight starts at 1 because 0 over alpha 0 would make newA 0 and the division below
  // invalid. For w = 100 and da = 200, newA is 21 + 200 = 221, sw is 25500 / 221 = 115 and inv is
  // 141.
  for (int w = 1; w < 256; ++w) {
    for (int da = 0; da < 256; ++da) {
      const int newA = (255 - da) * w / 255 + da;
      const int sw = w * 255 / newA;
      const OverWeights k = Weights(w, da);
      ASSERT_EQ(k.newA, static_cast<std::uint32_t>(newA)) << w << " " << da;
      ASSERT_EQ(k.sw, static_cast<std::uint32_t>(sw)) << w << " " << da;
      ASSERT_EQ(k.inv, static_cast<std::uint32_t>(256 - sw));
    }
  }
}

TEST(PixelSpansTest, KernelsMatchTheScalarRules) {
  CheckKernels({PixelSpans::BlendOntoOpaque, PixelSpans::AddScaled, PixelSpans::AddWhole, PixelSpans::FillOver,
                PixelSpans::Over, PixelSpans::OverGrey, PixelSpans::OverTinted});
  CheckKernels({PixelSpansBase::BlendOntoOpaque, PixelSpansBase::AddScaled, PixelSpansBase::AddWhole,
                PixelSpansBase::FillOver, PixelSpansBase::Over, PixelSpansBase::OverGrey, PixelSpansBase::OverTinted});
}

// The enlarging filtered stretch's two kernels against their scalar rules:
// random rows filtered across at random columns and weights, then random
// pairs of filtered rows mixed down onto destinations of every alpha.
using FilterRow = void (*)(std::uint16_t*, const std::uint32_t*, const int*, const int*, const std::uint16_t*, int);
using BlendRow = void (*)(std::uint32_t*, const std::uint16_t*, const std::uint16_t*, std::uint32_t, int);

// The two kernels are checked as a chain: the filtered rows that pass the first check become the
// input of the second.
void CheckStretchKernels(FilterRow filter, BlendRow blend) {
  Rows rows;
  for (int iter = 0; iter < 300; ++iter) {
    const int n = iter % 37, width = 1 + static_cast<int>(rows.gen() % 50);
    std::vector<int> ix0(n), ix1(n);
    std::vector<std::uint16_t> weights(4 * n);
    for (int j = 0; j < n; ++j) {
      ix0[j] = static_cast<int>(rows.gen() % width);
      // The right-hand neighbour is held to the last column, so a row one pixel wide reads column
      // 0 twice and nothing past its end.
      ix1[j] = std::min(ix0[j] + 1, width - 1);
      // The weights w and 257 - w add up to 257, so a full channel gives 255 * 257 = 65535,
      // exactly the most a 16-bit value holds. Each weight is stored four times, once per channel.
      const auto w = static_cast<std::uint16_t>(rows.gen() % 258);
      for (int c = 0; c < 4; ++c) weights[4 * j + c] = w;
    }
    std::vector<std::uint16_t> filtered[2];
    for (auto& out : filtered) {
      const Row src = rows.Make(width, false);
      out.assign(4 * n, 0);
      filter(out.data(), src.data(), ix0.data(), ix1.data(), weights.data(), n);
      for (int j = 0; j < n; ++j) {
        const std::uint32_t w = weights[4 * j];
        for (int c = 0; c < 4; ++c) {
          const std::uint32_t want =
              ((src[ix0[j]] >> (8 * c)) & 0xFF) * w + ((src[ix1[j]] >> (8 * c)) & 0xFF) * (257 - w);
          ASSERT_EQ(out[4 * j + c], want) << "StretchFilterRow " << n << " " << j;
        }
      }
    }
    // The factor runs from 0 to 256 inclusive, so either row can count alone. At full value, 65535
    // * 256 >> 16 brings a channel back to 255.
    const std::uint32_t f = rows.gen() % 257;
    const Row dest = rows.Make(n, iter % 3 == 0);
    Row got = dest;
    blend(got.data(), filtered[0].data(), filtered[1].data(), f, n);
    for (int i = 0; i < n; ++i) {
      std::uint32_t ch[4];
      for (int c = 0; c < 4; ++c) ch[c] = (filtered[0][4 * i + c] * f + filtered[1][4 * i + c] * (256 - f)) >> 16;
      const std::uint32_t a = ch[3], p = dest[i], da = p >> 24;
      std::uint32_t want = p;
      if (a != 0) {
        // Alpha follows the over rule, but colour is weighted by a and 256 - a directly, without
        // dividing by the new alpha. With a = 128, a destination of 100 and a source of 200 give
        // 50 + 100 = 150. The weights add up to 256, so no channel can carry into the next.
        want = ((255 - da) * a / 255 + da) << 24;
        for (int c = 0; c < 3; ++c)
          want |= ((((p >> (8 * c)) & 0xFF) * (256 - a) >> 8) + ((ch[c] * a) >> 8)) << (8 * c);
      }
      ASSERT_EQ(got[i], want) << "StretchBlendRow " << n << " " << i;
    }
  }
}

TEST(PixelSpansTest, StretchKernelsMatchTheScalarRules) {
  CheckStretchKernels(PixelSpans::StretchFilterRow, PixelSpans::StretchBlendRow);
  CheckStretchKernels(PixelSpansBase::StretchFilterRow, PixelSpansBase::StretchBlendRow);
}

}  // namespace
}  // namespace Vireo
