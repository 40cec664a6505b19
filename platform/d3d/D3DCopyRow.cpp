#include "platform/d3d/D3DCopyRow.h"

#include "framework/swtri/core/WideRegion.h"
#include "platform/d3d/D3DFilteredRow.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>

// Only this file's function carries the wider instruction set: the rest of
// the program stays runnable on any x86-64.
VIREO_AVX2_BEGIN

namespace {

// Each channel of four pixels in 16-bit lanes, as BlendFourWhite's.
__m256i BlendHalf(__m256i texel, __m256i dest) {
  const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(texel, 0xFF), 0xFF);
  const __m256i y =
      _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(texel, alpha),
                                        _mm256_mullo_epi16(dest, _mm256_sub_epi16(_mm256_set1_epi16(255), alpha))),
                       _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(y, _mm256_srli_epi16(y, 8)), 8);
}

// BlendFourWhite on eight texels and pixels: the same lane arithmetic, each
// 128-bit half unpacked and packed on its own.
__m256i BlendEightWhite(__m256i t, __m256i d) {
  const __m256i zero = _mm256_setzero_si256(), alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i low = BlendHalf(_mm256_unpacklo_epi8(t, zero), _mm256_unpacklo_epi8(d, zero));
  const __m256i high = BlendHalf(_mm256_unpackhi_epi8(t, zero), _mm256_unpackhi_epi8(d, zero));
  const __m256i blended = _mm256_or_si256(_mm256_packus_epi16(low, high), alphaBits);
  const __m256i keep = _mm256_cmpeq_epi32(_mm256_and_si256(t, alphaBits), zero);
  return _mm256_blendv_epi8(blended, d, keep);
}

// Whether all eight alphas are the value.
bool All(__m256i alpha, __m256i value) { return _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, value)) == -1; }

int CopyWhite(std::uint32_t* dest, const std::uint32_t* src, int count) {
  const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i zero = _mm256_setzero_si256();
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i alpha = _mm256_and_si256(t, alphaBits);
    __m256i* out = reinterpret_cast<__m256i*>(dest + i);
    if (All(alpha, alphaBits)) [[likely]] {
      _mm256_storeu_si256(out, t);
      continue;
    }
    if (All(alpha, zero)) continue;
    _mm256_storeu_si256(out, BlendEightWhite(t, _mm256_loadu_si256(out)));
  }
  return i;
}

}  // namespace

VIREO_AVX2_END

int D3DCopyWhiteRow(std::uint32_t* dest, const std::uint32_t* src, int count) {
  if (!D3DHasWideLanes()) return 0;
  return CopyWhite(dest, src, count);
}

#else

int D3DCopyWhiteRow(std::uint32_t*, const std::uint32_t*, int) { return 0; }

#endif
