#pragma once
// Internal to platform/d3d (not installed).
// The 256-bit lane policy of D3DRasterWords.h: four pixels, two to each
// 128-bit half, every operation within its half. Included only inside the
// AVX2 regions of D3DPointRow.cpp and D3DFillRow.cpp, after every other
// header, so that nothing else is compiled for AVX2.

#include <immintrin.h>

#include "platform/d3d/D3DRasterWords.h"

namespace D3DRasterInternal {

struct Lanes256 {
  using V = __m256i;
  static V Set16(int x) { return _mm256_set1_epi16(static_cast<short>(x)); }
  static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
  static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
  static V Mullo16(V a, V b) { return _mm256_mullo_epi16(a, b); }
  static V MulhiU16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
  static V AvgU16(V a, V b) { return _mm256_avg_epu16(a, b); }
  static V And(V a, V b) { return _mm256_and_si256(a, b); }
  template <int N>
  static V Srli16(V a) {
    return _mm256_srli_epi16(a, N);
  }
  template <int N>
  static V Slli16(V a) {
    return _mm256_slli_epi16(a, N);
  }
  static V Alphas(V x) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  }
};

}  // namespace D3DRasterInternal
