#include "platform/d3d/D3DPointRow.h"

#include <cstring>

#include "platform/d3d/D3DFilteredRow.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>

namespace {

// Only this file's functions carry the wider instruction set: the rest of
// the program, inline functions included, stays runnable on any x86-64.
#define VIREO_WIDE [[gnu::target("avx2"), gnu::always_inline]] inline

constexpr int kFull = 255 << 8;  // one, in the stage's 8.8 values

// The 128-bit path's word arithmetic (D3DRasterLanes.h), two pixels to each
// 128-bit half: b, g, r, a of a pixel in four 16-bit lanes.
VIREO_WIDE __m256i Divide255(__m256i x) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(32897))), 7);
}

VIREO_WIDE __m256i ChannelProduct(__m256i texel, __m256i colour) {
  const __m256i p = _mm256_mullo_epi16(texel, colour);
  return _mm256_add_epi16(p, Divide255(_mm256_add_epi16(p, _mm256_set1_epi16(127))));
}

VIREO_WIDE __m256i Alpha(__m256i x) {
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

VIREO_WIDE __m256i BlendNormal(__m256i source, __m256i dest, __m256i alpha) {
  const __m256i rest = _mm256_sub_epi16(_mm256_set1_epi16(static_cast<short>(kFull)), alpha);
  const __m256i d = _mm256_slli_epi16(dest, 8);
  const __m256i high = _mm256_add_epi16(_mm256_mulhi_epu16(source, alpha), _mm256_mulhi_epu16(d, rest));
  const __m256i low1 = _mm256_mullo_epi16(source, alpha), low2 = _mm256_mullo_epi16(d, rest);
  const __m256i half = _mm256_add_epi16(_mm256_add_epi16(_mm256_srli_epi16(low1, 1), _mm256_srli_epi16(low2, 1)),
                                        _mm256_and_si256(_mm256_and_si256(low1, low2), _mm256_set1_epi16(1)));
  const __m256i carry = _mm256_srli_epi16(_mm256_avg_epu16(half, _mm256_set1_epi16(16383)), 14);
  return Divide255(_mm256_add_epi16(_mm256_add_epi16(high, _mm256_set1_epi16(127)), carry));
}

VIREO_WIDE __m256i Added(__m256i source, __m256i dest, __m256i alpha) {
  const __m256i high = _mm256_add_epi16(_mm256_mulhi_epu16(source, alpha), _mm256_set1_epi16(127));
  return _mm256_add_epi16(dest,
                          Divide255(_mm256_add_epi16(high, _mm256_srli_epi16(_mm256_mullo_epi16(source, alpha), 15))));
}

// Four pixels' texels and destinations (words) to their results.
template <bool Add>
VIREO_WIDE __m256i Two(__m256i texel, __m256i dest, __m256i colour) {
  const __m256i source = ChannelProduct(texel, colour);
  if constexpr (Add)
    return Added(source, dest, Alpha(source));
  else
    return BlendNormal(source, dest, Alpha(source));
}

template <bool Add>
[[gnu::target("avx2")]] std::int64_t DrawPoints(const D3DPointRow& row) {
  const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i colour = _mm256_cvtepu8_epi16(_mm_set1_epi32(static_cast<int>(row.colour)));
  const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  __m256i u = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(row.u)),
                               _mm256_mullo_epi32(steps, _mm256_set1_epi32(static_cast<int>(row.du))));
  __m256i v = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(row.v)),
                               _mm256_mullo_epi32(steps, _mm256_set1_epi32(static_cast<int>(row.dv))));
  const __m256i du8 = _mm256_set1_epi32(static_cast<int>(row.du * 8u)),
                dv8 = _mm256_set1_epi32(static_cast<int>(row.dv * 8u));
  const __m256i pitch = _mm256_set1_epi32(static_cast<int>(row.pitch));
  std::uint32_t* p = row.dest;
  for (std::int64_t left = row.count; left > 0;
       left -= 8, p += 8, u = _mm256_add_epi32(u, du8), v = _mm256_add_epi32(v, dv8)) {
    // Byte offsets of the texels: the rows' starts plus four bytes a texel.
    const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(v, 16), pitch),
                                        _mm256_slli_epi32(_mm256_srai_epi32(u, 16), 2));
    alignas(32) std::int32_t offsets[8];
    alignas(32) std::uint32_t texels[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(offsets), at);
    const bool whole = left >= 8;
    if (whole) {
      for (int k = 0; k < 8; ++k) std::memcpy(&texels[k], row.bits + offsets[k], 4);
    } else {
      // The last few: lanes past the span read no texel and have no alpha,
      // so they are left as they are (and never touched).
      for (int k = 0; k < 8; ++k) texels[k] = 0;
      for (int k = 0; k < left; ++k) std::memcpy(&texels[k], row.bits + offsets[k], 4);
    }
    const __m256i c = _mm256_load_si256(reinterpret_cast<const __m256i*>(texels));
    // A texel with no alpha gives none whatever the colour.
    if (_mm256_testz_si256(c, opaque)) continue;
    const __m256i none = _mm256_cmpeq_epi32(_mm256_srli_epi32(c, 24), zero);
    const __m256i inSpan = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(whole ? 8 : left)), steps);
    auto* at32 = reinterpret_cast<int*>(p);
    const __m256i d =
        whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)) : _mm256_maskload_epi32(at32, inSpan);
    // Packing holds each channel at 255; the alpha lanes are set whole.
    const __m256i out = _mm256_or_si256(
        _mm256_packus_epi16(Two<Add>(_mm256_unpacklo_epi8(c, zero), _mm256_unpacklo_epi8(d, zero), colour),
                            Two<Add>(_mm256_unpackhi_epi8(c, zero), _mm256_unpackhi_epi8(d, zero), colour)),
        opaque);
    const __m256i result = _mm256_blendv_epi8(out, d, none);
    if (whole)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), result);
    else
      _mm256_maskstore_epi32(at32, inSpan, result);
  }
  return row.count;
}

}  // namespace

std::int64_t D3DDrawPointRow(const D3DPointRow& row) {
  if (!D3DHasWideLanes()) return 0;
  return row.add ? DrawPoints<true>(row) : DrawPoints<false>(row);
}

#else

std::int64_t D3DDrawPointRow(const D3DPointRow&) { return 0; }

#endif
