#pragma once
// Internal to platform/d3d (not installed).
// The device's texel fetches and samples: a texel of each texture format to
// 0xAARRGGBB, a point sample clamped to the texture, and the linear sample's
// four taps and weights, shared by the 8-bit and the 8.8 results. Hot code of
// the pixel stage and the span paths, so everything here is inline.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/d3d/D3DRaster.h"

namespace D3DRasterInternal {

constexpr int kFull = 255 << 8;  // one, in the stage's 8.8 values

// What the fetches read of a texture, held by value in the pixel stage: the
// target's writes could otherwise alias it and force a reload per pixel.
struct TexView {
  const BYTE* bits = nullptr;
  LONG pitch = 0;
  int width = 0;
  int height = 0;
  const std::uint32_t* palette = nullptr;
};

inline TexView ViewOf(const D3DRasterTexture* t) {
  if (t == nullptr) return {};
  return {t->bits, t->pitch, t->width, t->height, t->palette};
}

// 5-6-5 texels widened to 8-bit channels, each field's bits repeated into
// the low ones, as two 16-bit halves: green and blue (g << 8 | b) and alpha
// and red (0xFF00 | r), which side by side are 0xAARRGGBB. One texel in a
// whole number, or many in a vector of 16-bit lanes of any width, so that
// every path widens them alike.
template <class Lanes>
[[gnu::always_inline]] inline void Widen565Halves(Lanes c, Lanes* gb, Lanes* ar) {
  const Lanes r = c >> 11, g = (c >> 5) & 63, b = c & 31;
  *gb = ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
  *ar = 0xFF00 | (r << 3 | r >> 2);
}

// Eight 16-bit lanes, for the 128-bit paths.
using Lanes565 = std::uint16_t __attribute__((vector_size(16)));

// Texel fetches, each to 0xAARRGGBB.
template <int TexFormat>
[[gnu::always_inline]] inline std::uint32_t Texel(const TexView& t, int x, int y) {
  const BYTE* row = t.bits + static_cast<std::ptrdiff_t>(y) * t.pitch;
  if constexpr (TexFormat == kD3DTex8888) {
    std::uint32_t c;
    std::memcpy(&c, row + x * 4, 4);
    return c;
  } else if constexpr (TexFormat == kD3DTex4444) {
    std::uint16_t c;
    std::memcpy(&c, row + x * 2, 2);
    return ((c & 0xF000u) * 0x11000u) | ((c & 0x0F00u) * 0x1100u) | ((c & 0x00F0u) * 0x110u) | ((c & 0x000Fu) * 0x11u);
  } else if constexpr (TexFormat == kD3DTex565) {
    std::uint16_t c;
    std::memcpy(&c, row + x * 2, 2);
    std::uint32_t gb, ar;
    Widen565Halves<std::uint32_t>(c, &gb, &ar);
    return ar << 16 | gb;
  } else {
    return t.palette[row[x]];
  }
}

// The four taps of a linear sample at 16.16 texel coordinates (clamped to
// the texture's edges) and their channels' weighted sums plus round, two
// channels per 64-bit word, 32 bits apart: each weighted sum stays below
// 2^32 (weights add up to 2^24), so the lanes never meet. rb holds blue
// low and red high, ag green low and alpha high, with 24 fraction bits.
struct BilinearSums {
  std::uint64_t rb, ag;
};

[[gnu::always_inline]] inline std::uint64_t SpreadRB(std::uint32_t c) {
  return std::uint64_t{c & 0xFFu} | (std::uint64_t{c & 0xFF0000u} << 16);
}
[[gnu::always_inline]] inline std::uint64_t SpreadAG(std::uint32_t c) {
  return std::uint64_t{(c >> 8) & 0xFFu} | (std::uint64_t{c >> 24} << 32);
}

template <int TexFormat>
[[gnu::always_inline]] inline BilinearSums BilinearTaps(const TexView& t, std::int32_t u, std::int32_t v,
                                                        std::uint64_t round) {
  const int maxX = t.width - 1, maxY = t.height - 1;
  const std::int32_t uu = u - 0x8000, vv = v - 0x8000;
  const int x0 = uu >> 16, y0 = vv >> 16;
  const std::uint32_t fu = (static_cast<std::uint32_t>(uu) >> 4) & 4095u;
  const std::uint32_t fv = (static_cast<std::uint32_t>(vv) >> 4) & 4095u;
  int xa = x0, xb = x0 + 1, ya = y0, yb = y0 + 1;
  if (static_cast<unsigned>(x0) >= static_cast<unsigned>(maxX) ||
      static_cast<unsigned>(y0) >= static_cast<unsigned>(maxY)) {
    xa = std::clamp(x0, 0, maxX);
    xb = std::clamp(x0 + 1, 0, maxX);
    ya = std::clamp(y0, 0, maxY);
    yb = std::clamp(y0 + 1, 0, maxY);
  }
  const std::uint32_t t00 = Texel<TexFormat>(t, xa, ya), t10 = Texel<TexFormat>(t, xb, ya);
  const std::uint32_t t01 = Texel<TexFormat>(t, xa, yb), t11 = Texel<TexFormat>(t, xb, yb);
  const std::uint64_t w00 = (4096 - fu) * (4096 - fv), w10 = fu * (4096 - fv), w01 = (4096 - fu) * fv, w11 = fu * fv;
  return {SpreadRB(t00) * w00 + SpreadRB(t10) * w10 + SpreadRB(t01) * w01 + SpreadRB(t11) * w11 + round,
          SpreadAG(t00) * w00 + SpreadAG(t10) * w10 + SpreadAG(t01) * w01 + SpreadAG(t11) * w11 + round};
}

// The sample at 16.16 texel coordinates, clamped to the texture's edges.
template <int TexFormat>
[[gnu::always_inline]] inline std::uint32_t Sample(const TexView& t, std::int32_t u, std::int32_t v, bool linear) {
  if (!linear) {
    int x = std::clamp(u >> 16, 0, t.width - 1);
    int y = std::clamp(v >> 16, 0, t.height - 1);
    return Texel<TexFormat>(t, x, y);
  }
  constexpr std::uint64_t kRound = (std::uint64_t{1} << 23) | (std::uint64_t{1} << 55);
  const BilinearSums s = BilinearTaps<TexFormat>(t, u, v, kRound);
  return static_cast<std::uint32_t>(((s.ag >> 56) & 255u) << 24 | ((s.rb >> 56) & 255u) << 16 |
                                    ((s.ag >> 24) & 255u) << 8 | ((s.rb >> 24) & 255u));
}

// The product of two 8.8 values of which kFull is one, rounded.
inline int Mul88(int x, int y) {
  // Both below 2^16: the product fits 32 unsigned bits, and dividing by
  // 256 and then by 255 is dividing by kFull.
  return static_cast<int>(((static_cast<std::uint32_t>(x) * static_cast<std::uint32_t>(y) + kFull / 2) >> 8) / 255u);
}

// A linear sample with its channels in 8.8, clamped at the texture's edges:
// of the sums' 24 fraction bits, 8 are kept.
template <int TexFormat>
[[gnu::always_inline]] inline void SampleLinearWide(const TexView& t, std::int32_t u, std::int32_t v, int* a, int* r,
                                                    int* g, int* b) {
  constexpr std::uint64_t kRound = (std::uint64_t{1} << 15) | (std::uint64_t{1} << 47);
  const BilinearSums s = BilinearTaps<TexFormat>(t, u, v, kRound);
  *b = static_cast<int>((s.rb >> 16) & 0xFFFFu);
  *r = static_cast<int>((s.rb >> 48) & 0xFFFFu);
  *g = static_cast<int>((s.ag >> 16) & 0xFFFFu);
  *a = static_cast<int>((s.ag >> 48) & 0xFFFFu);
}

}  // namespace D3DRasterInternal
