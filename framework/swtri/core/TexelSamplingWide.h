#pragma once
// The bilinear fetch for four pixels of a span at once (SSE2): the same
// integer steps as FetchBilinear, lane by lane, so every sample has the same
// bits. The weights of the four pixels come from two 16-bit products shared
// by all of them; the texels are gathered pixel by pixel, with FetchBilinear's
// bound test wherever a 2 x 2 block may leave the texture.

#include <cstdint>

#include "framework/swtri/core/TexelSampling.h"

#if VIREO_SWTRI_WIDE
#include <emmintrin.h>

namespace Vireo::TexelSampling {

// The 2 x 2 block at base as lanes t00 t10 t01 t11; anything past the texel
// count reads 0.
[[gnu::always_inline]] inline __m128i GatherBlock(const std::uint32_t* bits, std::uint32_t width, std::uint32_t count,
                                                  std::uint32_t base) {
  if (count > width + 1u && base < count - width - 1u) {
    const __m128i top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bits + base));
    const __m128i bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bits + base + width));
    return _mm_unpacklo_epi64(top, bottom);
  }
  auto texel = [&](std::uint32_t index) { return static_cast<int>(index < count ? bits[index] : 0u); };
  return _mm_set_epi32(texel(base + width + 1u), texel(base + width), texel(base + 1u), texel(base));
}

// One pixel's sum: its four texels, 16-bit, times their alpha weights k
// (the pixel's four lanes of k, repeated), reduced to b g r a in the low
// four 16-bit lanes. The alpha lanes carry 256 so that they sum to the
// filtered alpha itself once shifted.
[[gnu::always_inline]] inline __m128i BlockSum(__m128i texels, __m128i kk) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i alphaOne = _mm_set_epi16(256, 0, 0, 0, 256, 0, 0, 0);
  const __m128i kTop = _mm_unpacklo_epi32(kk, kk);     // k00 x4, k10 x4
  const __m128i kBottom = _mm_unpackhi_epi32(kk, kk);  // k01 x4, k11 x4
  const __m128i top16 = _mm_or_si128(_mm_and_si128(_mm_unpacklo_epi8(texels, zero), colourLanes), alphaOne);
  const __m128i bottom16 = _mm_or_si128(_mm_and_si128(_mm_unpackhi_epi8(texels, zero), colourLanes), alphaOne);
  __m128i sum = _mm_add_epi16(_mm_mullo_epi16(top16, kTop), _mm_mullo_epi16(bottom16, kBottom));
  sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
  return _mm_srli_epi16(sum, 8);
}

// The samples of four pixels whose 16.16 coordinates are the lanes of u and
// v, in lane order; lane i equals FetchBilinear(texture, u[i], v[i]).
[[gnu::always_inline]] inline __m128i FetchBilinear4(const TriangleTexture& texture, __m128i u, __m128i v) {
  const __m128i half = _mm_set1_epi32(0x8000);
  const __m128i fraction = _mm_set1_epi32(0xFFFE);
  const __m128i one = _mm_set1_epi32(1);
  const __m128i whole = _mm_set1_epi32(0x10000);
  const __m128i pu = _mm_sub_epi32(u, half);
  const __m128i pv = _mm_sub_epi32(v, half);
  const __m128i fu = _mm_add_epi32(_mm_and_si128(pu, fraction), one);
  const __m128i fv = _mm_add_epi32(_mm_and_si128(pv, fraction), one);
  const __m128i gu = _mm_sub_epi32(whole, fu);
  const __m128i gv = _mm_sub_epi32(whole, fv);

  // Block origins: the signed whole parts, the row product wrapping as in
  // the single fetch.
  alignas(16) std::int32_t iu[4], iv[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(iu), _mm_srai_epi32(pu, 16));
  _mm_store_si128(reinterpret_cast<__m128i*>(iv), _mm_srai_epi32(pv, 16));
  const std::uint32_t width = texture.width;
  const std::uint32_t count = texture.texelCount;
  __m128i block[4];
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t base = static_cast<std::uint32_t>(iv[i]) * width + static_cast<std::uint32_t>(iu[i]);
    block[i] = GatherBlock(texture.bits, width, count, base);
  }

  // Position weights w00 w10 w01 w11 per pixel: (gu fu gu fu) * (gv gv fv fv) >> 16.
  const __m128i pairU = _mm_or_si128(gu, _mm_slli_epi32(fu, 16));
  const __m128i pairGv = _mm_or_si128(gv, _mm_slli_epi32(gv, 16));
  const __m128i pairFv = _mm_or_si128(fv, _mm_slli_epi32(fv, 16));
  const __m128i w01 = _mm_mulhi_epu16(_mm_unpacklo_epi32(pairU, pairU), _mm_unpacklo_epi32(pairGv, pairFv));
  const __m128i w23 = _mm_mulhi_epu16(_mm_unpackhi_epi32(pairU, pairU), _mm_unpackhi_epi32(pairGv, pairFv));
  // Alpha weights: each texel's alpha times its position weight, >> 16.
  const __m128i a01 = _mm_packs_epi32(_mm_srli_epi32(block[0], 24), _mm_srli_epi32(block[1], 24));
  const __m128i a23 = _mm_packs_epi32(_mm_srli_epi32(block[2], 24), _mm_srli_epi32(block[3], 24));
  const __m128i k01 = _mm_mulhi_epu16(a01, w01);
  const __m128i k23 = _mm_mulhi_epu16(a23, w23);

  const __m128i s0 = BlockSum(block[0], _mm_unpacklo_epi16(k01, k01));
  const __m128i s1 = BlockSum(block[1], _mm_unpackhi_epi16(k01, k01));
  const __m128i s2 = BlockSum(block[2], _mm_unpacklo_epi16(k23, k23));
  const __m128i s3 = BlockSum(block[3], _mm_unpackhi_epi16(k23, k23));
  return _mm_packus_epi16(_mm_unpacklo_epi64(s0, s1), _mm_unpacklo_epi64(s2, s3));
}

// Four samples taken exactly at texel centres, from four texels in a row:
// each texel premultiplied by its alpha less one step, which is what
// FetchBilinear gives there (the other three weights are 0).
[[gnu::always_inline]] inline __m128i FetchCentres4(const std::uint32_t* texels) {
  const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels));
  const __m128i zero = _mm_setzero_si128();
  // (alpha * 0xFFFE) >> 16 in the low 16 bits of every 32-bit lane, then
  // repeated over the pixel's four 16-bit lanes.
  const __m128i alpha = _mm_mulhi_epu16(_mm_srli_epi32(t, 24), _mm_set1_epi32(0xFFFE));
  const __m128i a2 = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
  const __m128i lo = _mm_unpacklo_epi32(a2, a2);
  const __m128i hi = _mm_unpackhi_epi32(a2, a2);
  const __m128i c01 = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), lo), 8);
  const __m128i c23 = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), hi), 8);
  const __m128i rgb = _mm_and_si128(_mm_packus_epi16(c01, c23), _mm_set1_epi32(0xFFFFFF));
  return _mm_or_si128(rgb, _mm_slli_epi32(alpha, 24));
}

}  // namespace Vireo::TexelSampling

#endif
