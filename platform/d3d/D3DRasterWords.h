#pragma once
// Internal to platform/d3d (not installed).
// The stage's blend arithmetic with two pixels' four channels to each 128
// bits, each channel in a 16-bit lane (b, g, r, a of one pixel, then of the
// next), written once over a lane policy L: the 128-bit one of
// D3DRasterLanes.h, and the 256-bit one of D3DPointRow.cpp and D3DFillRow.cpp,
// which include this header inside their AVX2 regions. L gives V (the
// register), Set16, Add16, Sub16, Mullo16, MulhiU16, AvgU16, And, Srli16<n>,
// Slli16<n> and Alphas (each pixel's alpha lane copied to its four lanes).

#include "platform/d3d/D3DRasterSample.h"

namespace D3DRasterInternal::Words {

// x / 255 for every x below 65536, as x x 32897 / 2^23.
template <class L>
[[gnu::always_inline]] inline typename L::V Divide255(typename L::V x) {
  return L::template Srli16<7>(L::MulhiU16(x, L::Set16(32897)));
}

// The stage's product of 8-bit texel and colour channels, 8.8: with p = t x
// c, (p x 256 + 127) / 255 is p + (p + 127) / 255, and p + 127 < 65536.
template <class L>
[[gnu::always_inline]] inline typename L::V ChannelProduct(typename L::V texel, typename L::V colour) {
  const typename L::V p = L::Mullo16(texel, colour);
  return L::Add16(p, Divide255<L>(L::Add16(p, L::Set16(127))));
}

// BlendChannel of the normal pair: (source x alpha + destination x 256 x
// (kFull - alpha) + kFull x 128) / 65536 / 255; source and alpha 8.8,
// destination 8 bits. The two 32-bit products are taken as high and low
// words; the lows' sum with the rounding half, (l1 + l2 + 32768) / 65536, is
// carried as ((l1 + l2) / 2 + 16384) / 32768, whose halving and sum stay
// inside 16 bits (the average rounds up, hence 16383). The quotient before
// the last division is at most 65152.
template <class L>
[[gnu::always_inline]] inline typename L::V BlendNormal(typename L::V source, typename L::V dest, typename L::V alpha) {
  using V = typename L::V;
  const V rest = L::Sub16(L::Set16(kFull), alpha);
  const V d = L::template Slli16<8>(dest);
  const V high = L::Add16(L::MulhiU16(source, alpha), L::MulhiU16(d, rest));
  const V low1 = L::Mullo16(source, alpha), low2 = L::Mullo16(d, rest);
  const V half = L::Add16(L::Add16(L::template Srli16<1>(low1), L::template Srli16<1>(low2)),
                          L::And(L::And(low1, low2), L::Set16(1)));
  const V carry = L::template Srli16<14>(L::AvgU16(half, L::Set16(16383)));
  return Divide255<L>(L::Add16(L::Add16(high, L::Set16(127)), carry));
}

// The destination plus the added pair's share, (source x alpha + kFull x
// 128) / 65536 / 255, not yet held at 255: the low word's carry with the
// rounding half is its top bit.
template <class L>
[[gnu::always_inline]] inline typename L::V Add(typename L::V source, typename L::V dest, typename L::V alpha) {
  const typename L::V high = L::Add16(L::MulhiU16(source, alpha), L::Set16(127));
  return L::Add16(dest, Divide255<L>(L::Add16(high, L::template Srli16<15>(L::Mullo16(source, alpha)))));
}

// A texel's words and its destination's to the pixel's result words under
// the colour (words of 8-bit channels), drawn normally or added.
template <class L, bool Added>
[[gnu::always_inline]] inline typename L::V Point(typename L::V texel, typename L::V dest, typename L::V colour) {
  const typename L::V source = ChannelProduct<L>(texel, colour);
  if constexpr (Added)
    return Add<L>(source, dest, L::Alphas(source));
  else
    return BlendNormal<L>(source, dest, L::Alphas(source));
}

// A translucent fill's normal pair where the colour and its alpha a are
// whole 8-bit values: BlendChannel's sum over 65536 is destination x (255 -
// a) + source x a + 127 with nothing lost, below 65536, then divided by 255.
// factor holds 255 - a and constant source x a + 127 in the b, g, r lanes.
template <class L>
[[gnu::always_inline]] inline typename L::V Fill(typename L::V dest, typename L::V factor, typename L::V constant) {
  return Divide255<L>(L::Add16(L::Mullo16(dest, factor), constant));
}

}  // namespace D3DRasterInternal::Words
