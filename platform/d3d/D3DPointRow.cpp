#include "platform/d3d/D3DPointRow.h"

#include <cstring>

#include "framework/swtri/core/WideRegion.h"
#include "platform/d3d/D3DFilteredRow.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>

// Only this file's functions carry the wider instruction set: the rest of
// the program, inline functions included, stays runnable on any x86-64, so
// every header but the 256-bit word arithmetic is read before the region.
#include "platform/d3d/D3DRasterSample.h"

VIREO_AVX2_BEGIN
#include "platform/d3d/D3DRasterWords256.h"

namespace {

using namespace D3DRasterInternal;

template <bool Add>
std::int64_t DrawPoints(const D3DPointRow& row) {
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
        _mm256_packus_epi16(
            Words::Point<Lanes256, Add>(_mm256_unpacklo_epi8(c, zero), _mm256_unpacklo_epi8(d, zero), colour),
            Words::Point<Lanes256, Add>(_mm256_unpackhi_epi8(c, zero), _mm256_unpackhi_epi8(d, zero), colour)),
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

VIREO_AVX2_END

std::int64_t D3DDrawPointRow(const D3DPointRow& row) {
  if (!D3DHasWideLanes()) return 0;
  return row.add ? DrawPoints<true>(row) : DrawPoints<false>(row);
}

#else

std::int64_t D3DDrawPointRow(const D3DPointRow&) { return 0; }

#endif
