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

// A 2 x 2 block of texels: t00 t10 in the low half of top, t01 t11 in the
// low half of bottom.
struct Block {
  __m128i top, bottom;
};

// The block at base; anything past the texel count reads 0.
[[gnu::always_inline]] inline Block LoadBlock(const std::uint32_t* bits, std::uint32_t width, std::uint32_t base) {
  return {_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bits + base)),
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bits + base + width))};
}

[[gnu::always_inline]] inline Block GatherBlock(const std::uint32_t* bits, std::uint32_t width, std::uint32_t count,
                                                std::uint32_t base) {
  if (count > width + 1u && base < count - width - 1u) return LoadBlock(bits, width, base);
  auto texel = [&](std::uint32_t index) { return static_cast<int>(index < count ? bits[index] : 0u); };
  return {_mm_set_epi32(0, 0, texel(base + 1u), texel(base)),
          _mm_set_epi32(0, 0, texel(base + width + 1u), texel(base + width))};
}

// One pixel's colour sums, b g r x as 32-bit lanes: its texels times their
// alpha weights k (lanes k00 k01 k10 k11 of the pixel, kk = the pixel's
// (k00, k01) and (k10, k11) pairs), with each column's two texels
// interleaved so that one pmaddwd adds a column. The texels' own alphas go
// through the x lane, which is dropped.
[[gnu::always_inline]] inline __m128i ColumnSums(const Block& block, __m128i kLeft, __m128i kRight) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i columns = _mm_unpacklo_epi8(block.top, block.bottom);  // t00 t01 by byte, then t10 t11
  return _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(columns, zero), kLeft),
                       _mm_madd_epi16(_mm_unpackhi_epi8(columns, zero), kRight));
}

// The filtered alpha of four pixels, each the sum of its four alpha weights.
[[gnu::always_inline]] inline __m128i AlphaSums(__m128i k01, __m128i k23) {
  const __m128i ones = _mm_set1_epi16(1);
  const __m128 m01 = _mm_castsi128_ps(_mm_madd_epi16(k01, ones));
  const __m128 m23 = _mm_castsi128_ps(_mm_madd_epi16(k23, ones));
  return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(m01, m23, _MM_SHUFFLE(2, 0, 2, 0))),
                       _mm_castps_si128(_mm_shuffle_ps(m01, m23, _MM_SHUFFLE(3, 1, 3, 1))));
}

// The samples of four pixels from their blocks and their position lanes:
// pairU holds gu | fu << 16 per pixel, v01 and v23 the lanes (gv fv gv fv)
// of pixels 0, 1 and 2, 3. Every colour sum stays below 2^16 since the
// weights add up to at most 255.
[[gnu::always_inline]] inline __m128i FilterBlocks(const Block block[4], __m128i pairU, __m128i v01, __m128i v23) {
  // Texels in weight order t00 t01 t10 t11, two pixels to a vector.
  auto ordered = [&](int i) { return _mm_unpacklo_epi32(block[i].top, block[i].bottom); };
  const __m128i t0 = ordered(0), t1 = ordered(1), t2 = ordered(2), t3 = ordered(3);
  // Sixteen fully transparent texels weigh nothing: every sample is 0.
  const __m128i alphas = _mm_srli_epi32(_mm_or_si128(_mm_or_si128(t0, t1), _mm_or_si128(t2, t3)), 24);
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, _mm_setzero_si128())) == 0xFFFF) return _mm_setzero_si128();
  // Position weights w00 w01 w10 w11 per pixel: (gu gu fu fu) * (gv fv gv fv) >> 16.
  const __m128i w01 = _mm_mulhi_epu16(_mm_unpacklo_epi16(pairU, pairU), v01);
  const __m128i w23 = _mm_mulhi_epu16(_mm_unpackhi_epi16(pairU, pairU), v23);
  // Alpha weights: each texel's alpha times its position weight, >> 16.
  const __m128i k01 = _mm_mulhi_epu16(_mm_packs_epi32(_mm_srli_epi32(t0, 24), _mm_srli_epi32(t1, 24)), w01);
  const __m128i k23 = _mm_mulhi_epu16(_mm_packs_epi32(_mm_srli_epi32(t2, 24), _mm_srli_epi32(t3, 24)), w23);
  const __m128i s0 = ColumnSums(block[0], _mm_shuffle_epi32(k01, 0x00), _mm_shuffle_epi32(k01, 0x55));
  const __m128i s1 = ColumnSums(block[1], _mm_shuffle_epi32(k01, 0xAA), _mm_shuffle_epi32(k01, 0xFF));
  const __m128i s2 = ColumnSums(block[2], _mm_shuffle_epi32(k23, 0x00), _mm_shuffle_epi32(k23, 0x55));
  const __m128i s3 = ColumnSums(block[3], _mm_shuffle_epi32(k23, 0xAA), _mm_shuffle_epi32(k23, 0xFF));
  const __m128i rgb = _mm_packus_epi16(_mm_packs_epi32(_mm_srli_epi32(s0, 8), _mm_srli_epi32(s1, 8)),
                                       _mm_packs_epi32(_mm_srli_epi32(s2, 8), _mm_srli_epi32(s3, 8)));
  return _mm_or_si128(_mm_and_si128(rgb, _mm_set1_epi32(0xFFFFFF)), _mm_slli_epi32(AlphaSums(k01, k23), 24));
}

// fu and gu of FetchBilinear for four coordinates, as gu | fu << 16.
[[gnu::always_inline]] inline __m128i PositionPairs(__m128i p) {
  const __m128i fu = _mm_add_epi32(_mm_and_si128(p, _mm_set1_epi32(0xFFFE)), _mm_set1_epi32(1));
  const __m128i gu = _mm_sub_epi32(_mm_set1_epi32(0x10000), fu);
  return _mm_or_si128(gu, _mm_slli_epi32(fu, 16));
}

// The samples of four pixels whose 16.16 coordinates are the lanes of u and
// v, in lane order; lane i equals FetchBilinear(texture, u[i], v[i]).
[[gnu::always_inline]] inline __m128i FetchBilinear4(const TriangleTexture& texture, __m128i u, __m128i v) {
  const __m128i half = _mm_set1_epi32(0x8000);
  const __m128i pu = _mm_sub_epi32(u, half);
  const __m128i pv = _mm_sub_epi32(v, half);

  // Block origins: the signed whole parts, the row product wrapping as in
  // the single fetch.
  alignas(16) std::int32_t iu[4], iv[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(iu), _mm_srai_epi32(pu, 16));
  _mm_store_si128(reinterpret_cast<__m128i*>(iv), _mm_srai_epi32(pv, 16));
  const std::uint32_t width = texture.width;
  const std::uint32_t count = texture.texelCount;
  Block block[4];
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t base = static_cast<std::uint32_t>(iv[i]) * width + static_cast<std::uint32_t>(iu[i]);
    block[i] = GatherBlock(texture.bits, width, count, base);
  }
  const __m128i pairV = PositionPairs(pv);  // gv | fv << 16
  return FilterBlocks(block, PositionPairs(pu), _mm_unpacklo_epi32(pairV, pairV), _mm_unpackhi_epi32(pairV, pairV));
}

// What a span along one texel row (v the same at every pixel) shares: the
// v lanes and the row's first index, wrapped as in the single fetch.
struct BilinearRow {
  __m128i lanes;
  std::uint32_t base;
};

[[gnu::always_inline]] inline BilinearRow RowOf(const TriangleTexture& texture, std::uint32_t v) {
  const auto pv = static_cast<std::int32_t>(v - 0x8000u);
  const std::uint32_t fv = (static_cast<std::uint32_t>(pv) & 0xFFFEu) + 1u;
  const std::uint32_t gv = 0x10000u - fv;
  return {_mm_set1_epi32(static_cast<int>(gv | (fv << 16))), static_cast<std::uint32_t>(pv >> 16) * texture.width};
}

// FetchBilinear4 for four pixels on one row: the block origins in one
// addition, and the bound test for all four at once where they lie well
// inside the texture.
[[gnu::always_inline]] inline __m128i FetchBilinearRow4(const TriangleTexture& texture, const BilinearRow& row,
                                                        __m128i u) {
  const __m128i pu = _mm_sub_epi32(u, _mm_set1_epi32(0x8000));
  const __m128i bases = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(row.base)), _mm_srai_epi32(pu, 16));
  alignas(16) std::uint32_t base[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(base), bases);
  const std::uint32_t width = texture.width;
  const std::uint32_t count = texture.texelCount;
  const std::uint32_t* bits = texture.bits;
  Block block[4];
  bool inside = false;
  if (count > width + 1u) {
    // Unsigned base < count - width - 1 in every lane, as signed compares.
    const __m128i sign = _mm_set1_epi32(static_cast<int>(0x80000000u));
    const __m128i limit = _mm_set1_epi32(static_cast<int>((count - width - 1u) ^ 0x80000000u));
    inside = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(_mm_xor_si128(bases, sign), limit))) == 15;
  }
  if (inside) {
    for (int i = 0; i < 4; ++i) block[i] = LoadBlock(bits, width, base[i]);
  } else {
    for (int i = 0; i < 4; ++i) block[i] = GatherBlock(bits, width, count, base[i]);
  }
  return FilterBlocks(block, PositionPairs(pu), row.lanes, row.lanes);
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
