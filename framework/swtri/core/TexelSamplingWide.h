#pragma once
// The bilinear fetch for four pixels of a span at once (SSE2): the same
// integer steps as FetchBilinear, lane by lane, so every sample has the same
// bits. The weights of the four pixels come from two 16-bit products shared
// by all of them; the texels are gathered pixel by pixel, with FetchBilinear's
// bound test wherever a 2 x 2 block may leave the texture.

#include <cstdint>

#include "framework/swtri/core/BilinearLanes.h"
#include "framework/swtri/core/TexelSampling.h"

#if VIREO_SWTRI_WIDE
#include <emmintrin.h>

namespace Vireo::TexelSampling {

using Sse2Blocks = BilinearLanes::Blocks<BilinearLanes::LanesSse2>;

// The 2 x 2 block at base; anything past the texel count reads 0.
[[gnu::always_inline]] inline Sse2Blocks GatherBlock(const std::uint32_t* bits, std::uint32_t width,
                                                     std::uint32_t count, std::uint32_t base) {
  if (count > width + 1u && base < count - width - 1u)
    return {_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bits + base)),
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bits + base + width))};
  auto texel = [&](std::uint32_t index) { return static_cast<int>(index < count ? bits[index] : 0u); };
  return {_mm_set_epi32(0, 0, texel(base + 1u), texel(base)),
          _mm_set_epi32(0, 0, texel(base + width + 1u), texel(base + width))};
}

// The samples of four pixels whose 16.16 coordinates are the lanes of u and
// v, in lane order; lane i equals FetchBilinear(texture, u[i], v[i]).
[[gnu::always_inline]] inline __m128i FetchBilinear4(const TriangleTexture& texture, __m128i u, __m128i v) {
  using V = BilinearLanes::LanesSse2;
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
  Sse2Blocks block[4];
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t base = static_cast<std::uint32_t>(iv[i]) * width + static_cast<std::uint32_t>(iu[i]);
    block[i] = GatherBlock(texture.bits, width, count, base);
  }
  const __m128i pairV = BilinearLanes::PositionPairs<V>(pv);  // gv | fv << 16
  return BilinearLanes::FilterBlocks<V>(block, BilinearLanes::PositionPairs<V>(pu), _mm_unpacklo_epi32(pairV, pairV),
                                        _mm_unpackhi_epi32(pairV, pairV));
}

// What a span along one texel row (v the same at every pixel) shares: the
// row's (gv fv) pairs and its first index, wrapped as in the single fetch.
struct BilinearRow {
  std::uint32_t lanes;
  std::uint32_t base;
};

[[gnu::always_inline]] inline BilinearRow RowOf(const TriangleTexture& texture, std::uint32_t v) {
  const auto pv = static_cast<std::int32_t>(v - 0x8000u);
  const std::uint32_t fv = (static_cast<std::uint32_t>(pv) & 0xFFFEu) + 1u;
  const std::uint32_t gv = 0x10000u - fv;
  return {gv | (fv << 16), static_cast<std::uint32_t>(pv >> 16) * texture.width};
}

// FetchBilinear4 for four pixels on one row: the block origins in one
// addition, and the bound test for all four at once.
[[gnu::always_inline]] inline __m128i FetchBilinearRow4(const TriangleTexture& texture, const BilinearRow& row,
                                                        __m128i u) {
  return BilinearLanes::FetchRow<BilinearLanes::LanesSse2>(texture, row.base,
                                                           _mm_set1_epi32(static_cast<int>(row.lanes)), u);
}

// Four samples taken exactly at texel centres, from four texels in a row.
[[gnu::always_inline]] inline __m128i FetchCentres4(const std::uint32_t* texels) {
  return BilinearLanes::FetchCentres<BilinearLanes::LanesSse2>(texels);
}

}  // namespace Vireo::TexelSampling

#endif
