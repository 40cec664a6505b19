#pragma once
// Internal to platform/d3d (not installed).
// The stage's blend arithmetic in 128-bit lanes, for the span paths: each
// value in the low 16 bits of a 32-bit lane, its high half clear, so that
// 16-bit multiplies give whole 32-bit products as a high and a low half.

#if defined(__SSE2__)
#include <emmintrin.h>

#include "platform/d3d/D3DRasterSample.h"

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

// The same arithmetic with two pixels' four channels to a register, each in
// a 16-bit lane (b, g, r, a of the first pixel, then of the second), eight
// values to an operation.

// x / 255 for every x below 65536.
inline __m128i Divide255Words(__m128i x) {
  return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(32897))), 7);
}

// ChannelProductLanes in words: t x c and t x c + 127 stay below 65536.
inline __m128i ChannelProductWords(__m128i texel, __m128i colour) {
  const __m128i p = _mm_mullo_epi16(texel, colour);
  return _mm_add_epi16(p, Divide255Words(_mm_add_epi16(p, _mm_set1_epi16(127))));
}

// Each pixel's alpha lane copied to its four lanes.
inline __m128i AlphaWords(__m128i x) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// BlendNormalLanes in words. The two 32-bit products are taken as high and
// low words; the lows' sum with the rounding half, (l1 + l2 + 32768) /
// 65536, is carried as ((l1 + l2) / 2 + 16384) / 32768, whose halving and
// sum stay inside 16 bits (the average rounds up, hence 16383).
inline __m128i BlendNormalWords(__m128i source, __m128i dest, __m128i alpha) {
  const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(static_cast<short>(kFull)), alpha);
  const __m128i d = _mm_slli_epi16(dest, 8);
  const __m128i high = _mm_add_epi16(_mm_mulhi_epu16(source, alpha), _mm_mulhi_epu16(d, rest));
  const __m128i low1 = _mm_mullo_epi16(source, alpha), low2 = _mm_mullo_epi16(d, rest);
  const __m128i half = _mm_add_epi16(_mm_add_epi16(_mm_srli_epi16(low1, 1), _mm_srli_epi16(low2, 1)),
                                     _mm_and_si128(_mm_and_si128(low1, low2), _mm_set1_epi16(1)));
  const __m128i carry = _mm_srli_epi16(_mm_avg_epu16(half, _mm_set1_epi16(16383)), 14);
  return Divide255Words(_mm_add_epi16(_mm_add_epi16(high, _mm_set1_epi16(127)), carry));
}

// The destination plus AddShareLanes in words, not yet held at 255: the low
// word's carry with the rounding half is its top bit.
inline __m128i AddWords(__m128i source, __m128i dest, __m128i alpha) {
  const __m128i high = _mm_add_epi16(_mm_mulhi_epu16(source, alpha), _mm_set1_epi16(127));
  return _mm_add_epi16(dest, Divide255Words(_mm_add_epi16(high, _mm_srli_epi16(_mm_mullo_epi16(source, alpha), 15))));
}

}  // namespace D3DRasterInternal

#endif
