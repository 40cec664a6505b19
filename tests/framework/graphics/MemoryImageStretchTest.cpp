// The filtered stretch that enlarges both ways (worked one destination row at
// a time from two source rows) against the two-pass rule written out in full:
// every source row of the window filtered across into a grid of channel sums,
// then each destination row interpolated from two grid rows and composited.
// Random sprites, source rectangles, clips (which make the source window
// fractional), destinations of every alpha, and palette sources.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "framework/graphics/Color.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/Rect.h"

namespace Vireo {
namespace {

using Pixels = std::vector<std::uint32_t>;

int Trunc(double v) { return static_cast<int>(v); }

// The two-pass rule for a window enlarged both ways, onto `out` (the
// destination's pixels, pitch `pitch`).
void TwoPassEnlarge(const Pixels& src, int srcW, int srcH, const FRect& srcF, const Rect& dest, std::uint32_t* out,
                    int pitch) {
  int sx0 = Trunc(std::floor(srcF.x)), sy0 = Trunc(std::floor(srcF.y));
  int sw = Trunc(std::ceil(srcF.x - sx0 + srcF.width)), sh = Trunc(std::ceil(srcF.y - sy0 + srcF.height));
  sx0 = std::max(sx0, 0);
  sy0 = std::max(sy0, 0);
  sw = std::min(sw, srcW - sx0);
  sh = std::min(sh, srcH - sy0);
  if (sw < 1 || sh < 1) return;
  const int dw = dest.width, dh = dest.height;
  // grid[k][c][channel]: source row sy0 + k filtered for destination column c.
  std::vector<std::vector<std::array<int, 4>>> grid(sh, std::vector<std::array<int, 4>>(dw));
  const double stepX = dw == 1 ? srcF.width / dw : (srcF.width - 1.0) / (dw - 1);
  for (int c = 0; c < dw; ++c) {
    const double pos = std::clamp(c * stepX + srcF.x, double(sx0), double(sx0 + sw - 1));
    const int ix = Trunc(pos), ix1 = ix + 1 < sx0 + sw ? ix + 1 : ix;
    const int f = Trunc((1.0 - (pos - ix)) * 257.0);
    for (int k = 0; k < sh; ++k) {
      const std::uint32_t p0 = src[(sy0 + k) * srcW + ix], p1 = src[(sy0 + k) * srcW + ix1];
      for (int ch = 0; ch < 4; ++ch)
        grid[k][c][ch] =
            static_cast<int>((p0 >> (8 * ch)) & 0xFF) * f + static_cast<int>((p1 >> (8 * ch)) & 0xFF) * (257 - f);
    }
  }
  const double stepY = dh == 1 ? srcF.height / dh : (srcF.height - 1.0) / (dh - 1);
  for (int r = 0; r < dh; ++r) {
    const double pos = std::clamp(r * stepY + (srcF.y - Trunc(srcF.y)), 0.0, double(sh - 1));
    const int iy = Trunc(pos), lower = iy == sh - 1 ? iy : iy + 1;
    const int f = Trunc((1.0 - (pos - iy)) * 256.0);
    for (int c = 0; c < dw; ++c) {
      std::uint32_t ch[4];
      for (int i = 0; i < 4; ++i)
        ch[i] = static_cast<std::uint32_t>(grid[iy][c][i] * f + grid[lower][c][i] * (256 - f)) >> 16;
      const std::uint32_t a = ch[3];
      if (a == 0) continue;
      std::uint32_t& d = out[(dest.y + r) * pitch + dest.x + c];
      const std::uint32_t da = d >> 24;
      std::uint32_t result = ((255 - da) * a / 255 + da) << 24;
      for (int i = 0; i < 3; ++i)
        result |= ((((d >> (8 * i)) & 0xFF) * (256 - a) >> 8) + ((ch[i] * a) >> 8)) << (8 * i);
      d = result;
    }
  }
}

TEST(MemoryImageStretchTest, EnlargingBothWaysFollowsTheTwoPassRule) {
  std::mt19937 gen(33);
  const auto pixel = [&] {
    static const std::uint32_t alphas[] = {0, 255, 1, 254, 128};
    const std::uint32_t a = gen() % 3 == 0 ? alphas[gen() % 5] : gen() >> 24;
    return (a << 24) | (gen() & 0xFFFFFF);
  };
  for (int iter = 0; iter < 200; ++iter) {
    const int sw = 1 + static_cast<int>(gen() % 24), sh = 1 + static_cast<int>(gen() % 24);
    Pixels src(static_cast<std::size_t>(sw) * sh);
    // A few colours only, so that half the sources can take the palette form.
    Pixels colours(1 + gen() % 12);
    for (auto& c : colours) c = pixel();
    for (auto& p : src) p = colours[gen() % colours.size()];
    MemoryImage source(nullptr);
    source.SetBits(src.data(), sw, sh);
    if (iter % 2 == 1) {
      ASSERT_TRUE(source.Palettize());
    }

    constexpr int kW = 90, kH = 80;
    Pixels destPixels(kW * kH);
    const bool opaque = iter % 3 != 0;
    for (auto& p : destPixels) p = opaque ? pixel() | 0xFF000000 : pixel();
    MemoryImage got(nullptr);
    got.SetBits(destPixels.data(), kW, kH);

    const int rx = static_cast<int>(gen() % sw), ry = static_cast<int>(gen() % sh);
    const Rect srcRect(rx, ry, 1 + static_cast<int>(gen() % (sw - rx)), 1 + static_cast<int>(gen() % (sh - ry)));
    const int dw = srcRect.width + 1 + static_cast<int>(gen() % 50),
              dh = srcRect.height + 1 + static_cast<int>(gen() % 50);
    const Rect destRect(static_cast<int>(gen() % 30) - 10, static_cast<int>(gen() % 30) - 10, dw, dh);
    const Rect clipRect(static_cast<int>(gen() % 20), static_cast<int>(gen() % 20), 30 + static_cast<int>(gen() % 70),
                        30 + static_cast<int>(gen() % 70));
    got.StretchBlt(&source, destRect, srcRect, clipRect, Color::White, 0, false);

    // The source rectangle lies inside the source: the clip is the only cut.
    FRect srcF;
    Rect dest;
    const Rect clip = clipRect.Intersection(Rect(0, 0, kW, kH));
    Pixels want = destPixels;
    if (MemoryImage::GetStretchBltRects(srcRect, clip, destRect, &srcF, &dest) && dest.width >= 1 && dest.height >= 1) {
      srcF = srcF.Intersection(FRect(srcRect.x, srcRect.y, srcRect.width, srcRect.height));
      if (srcF.width > 0 && srcF.height > 0 && dest.width > srcF.width && dest.height > srcF.height)
        TwoPassEnlarge(src, sw, sh, srcF, dest, want.data(), kW);
    }
    ASSERT_EQ(Pixels(got.GetBits(), got.GetBits() + kW * kH), want) << "case " << iter;
  }
}

}  // namespace
}  // namespace Vireo
