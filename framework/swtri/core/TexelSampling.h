#pragma once
// The two texel fetches of every textured member. u and v are 16.16 texel
// coordinates. There is no clamping or tiling: an index is only checked
// against the texel count, and anything past it reads as transparent black.

#include <cstdint>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "framework/swtri/core/TriangleRaster.h"

namespace Vireo::TexelSampling {

// The texel under (u, v), unchanged; u and v are read as unsigned, so a
// negative coordinate lands far past the row and normally reads 0.
[[gnu::always_inline]] inline std::uint32_t FetchNearest(const TriangleTexture& texture, std::uint32_t u,
                                                         std::uint32_t v) {
  const std::uint32_t index = (v >> 16) * texture.width + (u >> 16);
  return index < texture.texelCount ? texture.bits[index] : 0u;
}

// The four texels around (u, v) weighted by position and by their own alpha:
// alpha in the top byte, colour premultiplied by it. The odd fractions keep
// every weight product below 2^32; fully transparent texels add nothing.
[[gnu::always_inline]] inline std::uint32_t FetchBilinear(const TriangleTexture& texture, std::uint32_t u,
                                                          std::uint32_t v) {
  const auto pu = static_cast<std::int32_t>(u - 0x8000u);
  const auto pv = static_cast<std::int32_t>(v - 0x8000u);
  const std::int32_t iu = TriFixedIntPart(pu);
  const std::int32_t iv = TriFixedIntPart(pv);
  const std::uint32_t fu = ((static_cast<std::uint32_t>(pu - iu)) & 0xFFFEu) + 1u;
  const std::uint32_t fv = ((static_cast<std::uint32_t>(pv - iv)) & 0xFFFEu) + 1u;
  const std::uint32_t gu = 0x10000u - fu;  // 1 .. 0xFFFF, like fu
  const std::uint32_t gv = 0x10000u - fv;

  const std::uint32_t width = texture.width;
  const std::uint32_t count = texture.texelCount;
  const std::uint32_t base = static_cast<std::uint32_t>(iv >> 16) * width + static_cast<std::uint32_t>(iu >> 16);
  const std::uint32_t* bits = texture.bits;

  // At a texel centre (both fractions 0, so fu = fv = 1) the other three
  // weights are 0 and w00 is 0xFFFE: one texel, premultiplied by its alpha
  // less one step. Pixel-aligned matrix blits of power-of-two sizes sample
  // only there.
  if (((pu | pv) & 0xFFFF) == 0) {
    const std::uint32_t t = base < count ? bits[base] : 0u;
    const std::uint32_t a = ((t >> 24) * 0xFFFEu) >> 16;
    return (a << 24) | ((((t & 0xFF00FFu) * a) >> 8) & 0xFF00FFu) | ((((t & 0xFF00u) * a) >> 8) & 0xFF00u);
  }

#if defined(__SSE2__) && defined(__x86_64__)
  // Every factor fits 16 bits: the position weights and the alpha weights are
  // (x * y) >> 16 of two 16-bit values (pmulhuw), and each channel's sum of
  // four texel * weight products stays below 2^16 since the weights add up
  // to at most 255. The alpha lanes carry 256 so that their sum >> 8 is the
  // filtered alpha itself. Same bits as the scalar form below.
  __m128i texels;
  if (count > width + 1u && base < count - width - 1u) {
    const __m128i top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bits + base));
    const __m128i bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bits + base + width));
    texels = _mm_unpacklo_epi64(top, bottom);
  } else {
    auto texel = [&](std::uint32_t index) { return static_cast<int>(index < count ? bits[index] : 0u); };
    texels = _mm_set_epi32(texel(base + width + 1u), texel(base + width), texel(base + 1u), texel(base));
  }
  // Lanes gu fu gu fu and gv gv fv fv, built in a general register.
  const std::uint64_t pairU = gu | (fu << 16);
  const __m128i positionU = _mm_cvtsi64_si128(static_cast<long long>(pairU | (pairU << 32)));
  const std::uint64_t pairV = gv | (std::uint64_t{gv} << 16);
  const __m128i positionV = _mm_cvtsi64_si128(static_cast<long long>(pairV | ((fv | (std::uint64_t{fv} << 16)) << 32)));
  const __m128i weights = _mm_mulhi_epu16(positionU, positionV);  // w00 w10 w01 w11
  const __m128i alphas = _mm_packs_epi32(_mm_srli_epi32(texels, 24), _mm_setzero_si128());
  const __m128i k = _mm_mulhi_epu16(alphas, weights);  // alpha weights a00 a10 a01 a11
  const __m128i kk = _mm_unpacklo_epi16(k, k);
  const __m128i kTop = _mm_unpacklo_epi32(kk, kk);     // a00 x4, a10 x4
  const __m128i kBottom = _mm_unpackhi_epi32(kk, kk);  // a01 x4, a11 x4
  const __m128i zero = _mm_setzero_si128();
  const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i alphaOne = _mm_set_epi16(256, 0, 0, 0, 256, 0, 0, 0);
  const __m128i top16 = _mm_or_si128(_mm_and_si128(_mm_unpacklo_epi8(texels, zero), colourLanes), alphaOne);
  const __m128i bottom16 = _mm_or_si128(_mm_and_si128(_mm_unpackhi_epi8(texels, zero), colourLanes), alphaOne);
  __m128i sum = _mm_add_epi16(_mm_mullo_epi16(top16, kTop), _mm_mullo_epi16(bottom16, kBottom));
  sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
  sum = _mm_srli_epi16(sum, 8);
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
#else
  auto texel = [&](std::uint32_t index) { return index < count ? bits[index] : 0u; };
  const std::uint32_t t00 = texel(base);
  const std::uint32_t t10 = texel(base + 1u);
  const std::uint32_t t01 = texel(base + width);
  const std::uint32_t t11 = texel(base + width + 1u);

  const std::uint32_t a00 = ((t00 >> 24) * ((gu * gv) >> 16)) >> 16;
  const std::uint32_t a10 = ((t10 >> 24) * ((gv * fu) >> 16)) >> 16;
  const std::uint32_t a01 = ((t01 >> 24) * ((gu * fv) >> 16)) >> 16;
  const std::uint32_t a11 = ((t11 >> 24) * ((fu * fv) >> 16)) >> 16;

  // Red and blue in one sum: blue's sum stays below 2^16 and never reaches red.
  const std::uint32_t rb =
      (t00 & 0xFF00FFu) * a00 + (t10 & 0xFF00FFu) * a10 + (t01 & 0xFF00FFu) * a01 + (t11 & 0xFF00FFu) * a11;
  const std::uint32_t g = (t00 & 0xFF00u) * a00 + (t10 & 0xFF00u) * a10 + (t01 & 0xFF00u) * a01 + (t11 & 0xFF00u) * a11;
  const std::uint32_t alpha = a00 + a10 + a01 + a11;
  return (alpha << 24) | ((rb >> 8) & 0xFF00FFu) | ((g >> 8) & 0xFF00u);
#endif
}

}  // namespace Vireo::TexelSampling
