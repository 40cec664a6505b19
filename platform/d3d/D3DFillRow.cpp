#include "platform/d3d/D3DFillRow.h"

#include "framework/swtri/core/WideRegion.h"
#include "platform/d3d/D3DFilteredRow.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>

// Only this file's function carries the wider instruction set: the rest of
// the program stays runnable on any x86-64, so every header but the 256-bit
// word arithmetic is read before the region.
#include "platform/d3d/D3DRasterSample.h"

VIREO_AVX2_BEGIN
#include "platform/d3d/D3DRasterWords256.h"

namespace {

using namespace D3DRasterInternal;

std::int64_t DrawFills(const D3DFillRow& row) {
  const auto f = static_cast<short>(255 - row.alpha);
  auto term = [&](int source) { return static_cast<short>(source * row.alpha + 127); };
  const short b = term(row.blue), g = term(row.green), r = term(row.red);
  // b, g, r lanes of two pixels to each 128-bit half, alpha lanes 0 (the
  // stage writes the alpha whole).
  const __m256i factor = _mm256_setr_epi16(f, f, f, 0, f, f, f, 0, f, f, f, 0, f, f, f, 0);
  const __m256i constant = _mm256_setr_epi16(b, g, r, 0, b, g, r, 0, b, g, r, 0, b, g, r, 0);
  const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  std::uint32_t* p = row.dest;
  std::int64_t left = row.count;
  for (; left >= 8; left -= 8, p += 8) {
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i out = _mm256_packus_epi16(Words::Fill<Lanes256>(_mm256_unpacklo_epi8(d, zero), factor, constant),
                                            Words::Fill<Lanes256>(_mm256_unpackhi_epi8(d, zero), factor, constant));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_or_si256(out, opaque));
  }
  return row.count - left;
}

}  // namespace

VIREO_AVX2_END

std::int64_t D3DDrawFillRow(const D3DFillRow& row) {
  if (!D3DHasWideLanes()) return 0;
  return DrawFills(row);
}

#else

std::int64_t D3DDrawFillRow(const D3DFillRow&) { return 0; }

#endif
