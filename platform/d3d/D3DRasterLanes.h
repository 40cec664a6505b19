#pragma once
// Internal to platform/d3d (not installed).
// The stage's blend arithmetic in 128-bit lanes, for the span paths: each
// value in the low 16 bits of a 32-bit lane, its high half clear, so that
// 16-bit multiplies give whole 32-bit products as a high and a low half.

#if defined(__SSE2__)
#include <emmintrin.h>

#include "platform/d3d/D3DRasterSample.h"
#include "platform/d3d/D3DRasterWords.h"

namespace D3DRasterInternal {

// x / 255 for every x below 65536, as x x 32897 / 2^23.
inline __m128i Divide255Lanes(__m128i x) { return _mm_srli_epi32(_mm_mulhi_epu16(x, _mm_set1_epi32(32897)), 7); }

// (product + kFull x 128) / 65536 of two lanes' values, the product below
// 2^32 taken as its high and low halves: the highs add up with the carry
// of the lows, so no sum leaves 32 bits.
inline __m128i RoundedHighLanes(__m128i high, __m128i low) {
  constexpr int kHalf = kFull * 128;  // 127 x 65536 + 32768
  return _mm_add_epi32(_mm_add_epi32(high, _mm_set1_epi32(kHalf >> 16)),
                       _mm_srli_epi32(_mm_add_epi32(low, _mm_set1_epi32(kHalf & 0xFFFF)), 16));
}

// BlendChannel of the normal pair: (source x alpha + destination x 256 x
// (kFull - alpha) + kFull x 128) / 65536 / 255, at most 255; source and
// alpha 8.8, destination 8 bits. The quotient before the last division is
// at most 65152.
inline __m128i BlendNormalLanes(__m128i source, __m128i dest, __m128i alpha) {
  const __m128i rest = _mm_sub_epi32(_mm_set1_epi32(kFull), alpha);
  const __m128i d = _mm_slli_epi32(dest, 8);
  const __m128i high = _mm_add_epi32(_mm_mulhi_epu16(source, alpha), _mm_mulhi_epu16(d, rest));
  const __m128i low = _mm_add_epi32(_mm_mullo_epi16(source, alpha), _mm_mullo_epi16(d, rest));
  return _mm_min_epi16(Divide255Lanes(RoundedHighLanes(high, low)), _mm_set1_epi32(255));
}

// AddShare: (source x alpha + kFull x 128) / 65536 / 255.
inline __m128i AddShareLanes(__m128i source, __m128i alpha) {
  return Divide255Lanes(RoundedHighLanes(_mm_mulhi_epu16(source, alpha), _mm_mullo_epi16(source, alpha)));
}

// ChannelProduct of 8-bit texel and colour channels: with p = t x c,
// (p x 256 + 127) / 255 is p + (p + 127) / 255, and p + 127 < 65536.
inline __m128i ChannelProductLanes(__m128i texel, __m128i colour) {
  const __m128i p = _mm_mullo_epi16(texel, colour);
  return _mm_add_epi32(p, Divide255Lanes(_mm_add_epi32(p, _mm_set1_epi32(127))));
}

// Mul88 of two lanes' 8.8 values: with p = x x y, (p + kFull / 2) / 256
// is t = 256 x (p's high half) + (p's low half + kFull / 2) / 256, and t
// / 255 is a + (a + b) / 255 for t = 256 a + b, where a + b stays below
// 65536 since the quotient is at most kFull.
inline __m128i Mul88Lanes(__m128i x, __m128i y) {
  const __m128i t = _mm_add_epi32(_mm_slli_epi32(_mm_mulhi_epu16(x, y), 8),
                                  _mm_srli_epi32(_mm_add_epi32(_mm_mullo_epi16(x, y), _mm_set1_epi32(kFull / 2)), 8));
  const __m128i a = _mm_srli_epi32(t, 8);
  return _mm_add_epi32(a, Divide255Lanes(_mm_add_epi32(a, _mm_and_si128(t, _mm_set1_epi32(255)))));
}

// The 128-bit lane policy of D3DRasterWords.h, and its arithmetic by name.
struct Lanes128 {
  using V = __m128i;
  static V Set16(int x) { return _mm_set1_epi16(static_cast<short>(x)); }
  static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
  static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
  static V Mullo16(V a, V b) { return _mm_mullo_epi16(a, b); }
  static V MulhiU16(V a, V b) { return _mm_mulhi_epu16(a, b); }
  static V AvgU16(V a, V b) { return _mm_avg_epu16(a, b); }
  static V And(V a, V b) { return _mm_and_si128(a, b); }
  template <int N>
  static V Srli16(V a) {
    return _mm_srli_epi16(a, N);
  }
  template <int N>
  static V Slli16(V a) {
    return _mm_slli_epi16(a, N);
  }
  static V Alphas(V x) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  }
};

inline __m128i ChannelProductWords(__m128i texel, __m128i colour) {
  return Words::ChannelProduct<Lanes128>(texel, colour);
}
inline __m128i BlendNormalWords(__m128i source, __m128i dest, __m128i alpha) {
  return Words::BlendNormal<Lanes128>(source, dest, alpha);
}
inline __m128i AddWords(__m128i source, __m128i dest, __m128i alpha) {
  return Words::Add<Lanes128>(source, dest, alpha);
}

}  // namespace D3DRasterInternal

#endif
