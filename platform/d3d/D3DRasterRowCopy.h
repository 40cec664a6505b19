#pragma once
// Internal to platform/d3d (not installed).
// Row copies: the rows of an unturned sprite in white whose texels fall one
// to a pixel onto a 32-bit target, copied, blended or added four or eight
// texels at a time, with the pixel stage's results for that case.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/d3d/D3DCopyRow.h"
#include "platform/d3d/D3DRasterStage.h"

namespace D3DRasterInternal {

#if defined(__SSE2__)
// BlendWhite of the normal pair for four texels and pixels, each channel
// in a 16-bit lane: (texel x alpha + destination x (255 - alpha) + 128),
// at most 65153, divided by 255 as BlendWhite divides. A pixel under a
// clear texel keeps its own bytes, its alpha byte too.
inline __m128i BlendFourWhite(__m128i t, __m128i d) {
  const __m128i zero = _mm_setzero_si128(), alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  auto half = [](__m128i texel, __m128i dest) {
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(texel, 0xFF), 0xFF);
    const __m128i y = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(texel, alpha), _mm_mullo_epi16(dest, _mm_sub_epi16(_mm_set1_epi16(255), alpha))),
        _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(y, _mm_srli_epi16(y, 8)), 8);
  };
  const __m128i low = half(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(d, zero));
  const __m128i high = half(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(d, zero));
  const __m128i blended = _mm_or_si128(_mm_packus_epi16(low, high), alphaBits);
  const __m128i keep = _mm_cmpeq_epi32(_mm_and_si128(t, alphaBits), zero);
  return _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, blended));
}
#endif

#if defined(__SSE2__)
// The normal pair's row in white, four texels at a time, texelsAt(i) giving
// texels i to i + 3 (0xAARRGGBB): copied where all four are opaque, left
// where all four are clear, blended four at a time where they are mixed,
// the same pixels as one by one with fewer branches; eight at once first,
// for the long runs of either. Returns how many pixels it drew: all but
// the last count % 4.
template <class TexelsAt>
inline int BlendWhiteRow(std::uint32_t* dest, int count, TexelsAt texelsAt) {
  const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i zero = _mm_setzero_si128();
  auto all = [](__m128i alpha, __m128i value) { return _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, value)) == 0xFFFF; };
  auto four = [&](int at, __m128i t) {
    const __m128i alpha = _mm_and_si128(t, alphaBits);
    if (all(alpha, alphaBits)) [[likely]] {  // the hot case in a straight line, wherever the code lands
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + at), t);
      return;
    }
    if (all(alpha, zero)) return;
    __m128i* out = reinterpret_cast<__m128i*>(dest + at);
    _mm_storeu_si128(out, BlendFourWhite(t, _mm_loadu_si128(out)));
  };
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i first = texelsAt(i), second = texelsAt(i + 4);
    if (all(_mm_and_si128(_mm_and_si128(first, second), alphaBits), alphaBits)) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), first);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i + 4), second);
      continue;
    }
    if (all(_mm_and_si128(_mm_or_si128(first, second), alphaBits), zero)) continue;
    four(i, first);
    four(i + 4, second);
  }
  for (; i + 4 <= count; i += 4) four(i, texelsAt(i));
  return i;
}
#endif

// One row of an unturned sprite in white onto a 32-bit target; with wide,
// the normal pair's in 256-bit lanes where the CPU has them.
template <int Blend>
inline void CopyRow32(std::uint32_t* dest, const std::uint32_t* src, int count, bool wide = false) {
  int i = 0;
  if constexpr (Blend == kBlendNormal) {
    if (wide) i = D3DCopyWhiteRow(dest, src, count);
  }
#if defined(__SSE2__)
  if constexpr (Blend == kBlendNormal)
    i += BlendWhiteRow(dest + i, count - i,
                       [src = src + i](int at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at)); });
#endif
  for (; i < count; ++i) {
    const std::uint32_t t = src[i];
    const std::uint32_t a = t >> 24;
    if constexpr (Blend == kBlendOff) {
      dest[i] = t | 0xFF000000u;
      continue;
    }
    if (a == 0) continue;
    if (Blend == kBlendNormal && a == 255) {
      dest[i] = t | 0xFF000000u;
      continue;
    }
    dest[i] = BlendWhite<Blend>(t, dest[i]);
  }
}

// Every 5-6-5 texel widened to 0xAARRGGBB, as Texel widens it: a look-up
// is cheaper than the shifts for the large opaque pictures (backgrounds)
// that take this format.
inline const std::uint32_t* Widened565() {
  static const std::vector<std::uint32_t> table = [] {
    std::vector<std::uint32_t> t(65536);
    for (std::uint32_t c = 0; c < 65536; ++c) {
      const std::uint32_t r = c >> 11, g = (c >> 5) & 63, b = c & 31;
      t[c] = 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
    }
    return t;
  }();
  return table.data();
}

// The same for a texture of another format: each texel taken to 8-bit
// channels first, as the pixel stage samples it.
template <int Blend, int TexFormat>
inline void CopyTexelRow32(std::uint32_t* dest, const TexView& tex, int u, int v, int count) {
  if constexpr (TexFormat == kD3DTex565 && Blend != kBlendAdd) {
    // Opaque texels: drawn normally or without blending, they replace the
    // destination.
    const std::uint32_t* widen = Widened565();
    const BYTE* row = tex.bits + static_cast<std::ptrdiff_t>(v) * tex.pitch + static_cast<std::ptrdiff_t>(u) * 2;
    int i = 0;
#if defined(__SSE2__)
    // Eight texels at a time, each channel widened in a 16-bit lane as
    // the table widens it.
    for (; i + 8 <= count; i += 8) {
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i * 2));
      Lanes565 gbLanes, arLanes;
      Widen565Halves(std::bit_cast<Lanes565>(c), &gbLanes, &arLanes);
      const __m128i gb = std::bit_cast<__m128i>(gbLanes), ar = std::bit_cast<__m128i>(arLanes);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), _mm_unpacklo_epi16(gb, ar));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i + 4), _mm_unpackhi_epi16(gb, ar));
    }
#endif
    for (; i < count; ++i) {
      std::uint16_t c;
      std::memcpy(&c, row + i * 2, 2);
      dest[i] = widen[c];
    }
    return;
  }
#if defined(__SSE2__)
  if constexpr (TexFormat == kD3DTexPal8 && Blend == kBlendNormal) {
    // Each four texels looked up straight into a register.
    const BYTE* row = tex.bits + static_cast<std::ptrdiff_t>(v) * tex.pitch + u;
    const std::uint32_t* palette = tex.palette;
    const int done = BlendWhiteRow(dest, count, [row, palette](int at) {
      return _mm_setr_epi32(static_cast<int>(palette[row[at]]), static_cast<int>(palette[row[at + 1]]),
                            static_cast<int>(palette[row[at + 2]]), static_cast<int>(palette[row[at + 3]]));
    });
    for (int i = done; i < count; ++i) {
      const std::uint32_t t = palette[row[i]], a = t >> 24;
      if (a == 255)
        dest[i] = t;
      else if (a != 0)
        dest[i] = BlendWhite<Blend>(t, dest[i]);
    }
    return;
  }
#endif
  constexpr int kChunk = 64;
  std::uint32_t texels[kChunk];
  for (int done = 0; done < count; done += kChunk) {
    const int n = std::min(kChunk, count - done);
    for (int i = 0; i < n; ++i) texels[i] = Texel<TexFormat>(tex, u + done + i, v);
    CopyRow32<Blend>(dest + done, texels, n);
  }
}

}  // namespace D3DRasterInternal
