#pragma once
// Internal to framework/graphics (not installed).
// The pixel arithmetic shared by the software rasterisers: unsigned 32-bit
// operations on packed 0xAARRGGBB values, red and blue multiplied together as
// one pair under 0x00FF00FF, weights 0..256 and products shifted right by 8.
// The three forms of "over" below differ only in the lowest bit of some
// channels; each caller uses the form its drawing operation is defined with.

#include <algorithm>
#include <array>
#include <cstdint>

#include "framework/graphics/Color.h"

namespace Vireo::PixelBlend {

using u32 = std::uint32_t;

constexpr u32 kRB = 0x00FF00FF;
constexpr u32 kR = 0x00FF0000;
constexpr u32 kG = 0x0000FF00;
constexpr u32 kB = 0x000000FF;

// A colour component as a weight or table index: held to 0..255, so colours
// outside the convention cannot index past a table or overflow a product.
inline u32 Clamp8(int v) { return static_cast<u32>(std::clamp(v, 0, 255)); }

// The saturation table's entry for i = 0 .. 510 (min(i, 255)) without the load,
// so the loops around it vectorise.
inline u32 Saturate(u32 i) { return i < 255u ? i : 255u; }

// Weights for compositing weight w (1..255) over a destination of alpha da,
// which may itself be transparent: the result's alpha, the source's share sw and
// the destination's share inv = 256 - sw.
struct OverWeights {
  u32 newA;
  u32 sw;
  u32 inv;
};

// floor(2^32 / n) + 1: x * kReciprocal[n] >> 32 is x / n for every x below
// 65536 and n from 1 to 255, so the weights need no division.
inline constexpr auto kReciprocal = [] {
  std::array<std::uint64_t, 256> r{};
  for (std::uint64_t n = 1; n < 256; ++n) r[n] = (std::uint64_t{1} << 32) / n + 1;
  return r;
}();

// x / 255 for x up to 255 * 255.
inline u32 Div255(u32 x) { return (x + 1 + (x >> 8)) >> 8; }

inline OverWeights Weights(u32 w, u32 da) {
  if (da == 255) return {255, w, 256 - w};  // the common case
  const u32 newA = Div255((255 - da) * w) + da;
  const u32 sw = static_cast<u32>((std::uint64_t{w} * 255 * kReciprocal[newA]) >> 32);
  return {newA, sw, 256 - sw};
}

// Pair form, sum then shift.
inline u32 OverPairSumShift(u32 d, u32 c, u32 w) {
  const OverWeights k = Weights(w, d >> 24);
  const u32 rb = (((d & kRB) * k.inv + (c & kRB) * k.sw) >> 8) & kRB;
  const u32 g = (((d & kG) * k.inv + (c & kG) * k.sw) >> 8) & kG;
  return (k.newA << 24) | rb | g;
}

// Pair form, shift then sum, with the shares given.
inline u32 PairShiftSum(u32 d, u32 c, u32 sw, u32 inv) {
  const u32 rb = ((((d & kRB) * inv) >> 8) + (((c & kRB) * sw) >> 8)) & kRB;
  const u32 g = ((((d & kG) * inv) >> 8) + (((c & kG) * sw) >> 8)) & kG;
  return rb | g;
}

inline u32 OverPairShiftSum(u32 d, u32 c, u32 w) {
  const OverWeights k = Weights(w, d >> 24);
  return (k.newA << 24) | PairShiftSum(d, c, k.sw, k.inv);
}

// Channel form.
inline u32 OverChannel(u32 d, u32 c, u32 w) {
  const OverWeights k = Weights(w, d >> 24);
  const u32 r = (((c & kR) * k.sw + (d & kR) * k.inv) >> 8) & kR;
  const u32 g = (((c & kG) * k.sw + (d & kG) * k.inv) >> 8) & kG;
  const u32 b = (((c & kB) * k.sw + (d & kB) * k.inv) >> 8) & kB;
  return (k.newA << 24) | r | g | b;
}

inline bool IsWhite(const Color& c) { return c == Color::White; }

// A source pixel modulated by a grey colour (k, k, k, ca) composited over d;
// red and blue as one pair. Colour components 0..255.
inline u32 OverGrey(u32 d, u32 c, u32 k, u32 ca) {
  const u32 wt = (c >> 24) * ca / 255;
  if (wt == 0) return d;
  const OverWeights q = Weights(wt, d >> 24);
  const u32 rb = ((((d & kRB) * q.inv) >> 8) + (((((c & kRB) * k) >> 8) & kRB) * q.sw >> 8)) & kRB;
  const u32 g = ((((d & kG) * q.inv) >> 8) + (((c & kG) * k * q.sw) >> 16)) & kG;
  return (q.newA << 24) | rb | g;
}

// A source pixel modulated by a colour (kr, kg, kb, ca) composited over d.
inline u32 OverTinted(u32 d, u32 c, u32 kr, u32 kg, u32 kb, u32 ca) {
  const u32 wt = (c >> 24) * ca / 255;
  if (wt == 0) return d;
  const OverWeights q = Weights(wt, d >> 24);
  const u32 b = ((((d & kB) * q.inv) >> 8) + (((c & kB) * q.sw * kb) >> 16)) & kB;
  const u32 g = ((((d & kG) * q.inv) >> 8) + (((c & kG) * q.sw * kg) >> 16)) & kG;
  const u32 r = ((((d & kR) * q.inv) >> 8) + (((((c & kR) * q.sw) >> 8) * kr) >> 8)) & kR;
  return (q.newA << 24) | r | g | b;
}

}  // namespace Vireo::PixelBlend
