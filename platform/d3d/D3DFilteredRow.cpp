#include "platform/d3d/D3DFilteredRow.h"

#include "platform/d3d/D3DRasterSample.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define VIREO_WIDE_LANES 1
#include <immintrin.h>
#endif

#if defined(VIREO_WIDE_LANES)

namespace {

constexpr int kFull = 255 << 8;  // one, in the stage's 8.8 values

// Only this file's functions carry the wider instruction set: the rest of
// the program, inline functions included, stays runnable on any x86-64.
#define VIREO_WIDE [[gnu::target("avx2"), gnu::always_inline]] inline

// The fraction of a texel at 16.16 coordinates, in 4096ths, as the stage
// takes it: the 65536ths past the texel centre over 16.
VIREO_WIDE __m256i Fraction(__m256i at) { return _mm256_and_si256(_mm256_srli_epi32(at, 4), _mm256_set1_epi32(4095)); }

// Two pixels' weights of the upper and the lower texel, as 16-bit pairs
// (4096 - fv, fv) in each lane of the pixel.
VIREO_WIDE __m256i RowWeights(__m256i at) {
  const __m256i fv = Fraction(at);
  return _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(4096), fv), _mm256_slli_epi32(fv, 16));
}

// The vertical sums of two texel columns, a column's channels in the lanes
// of one pixel: each channel's upper texel x (4096 - fv) plus its lower
// texel x fv, as the stage weighs a column (at most 255 x 4096). low picks
// the first two of the four texels loaded, or the last two.
VIREO_WIDE __m256i Columns(__m128i top, __m128i bottom, bool low, __m256i weights) {
  const __m128i pairs = low ? _mm_unpacklo_epi8(top, bottom) : _mm_unpackhi_epi8(top, bottom);
  return _mm256_madd_epi16(_mm256_cvtepu8_epi16(pairs), weights);
}

// Two pixels' channels in 8.8 from their left and right columns and their
// u: left x (4096 - fu) + right x fu, at most 255 x 2^24, taken as left x
// 4096 + (right - left) x fu, whose low 32 bits (all a lane keeps) are the
// sum's whole; rounded to the stage's 16 fraction bits.
VIREO_WIDE __m256i Sample(__m256i left, __m256i right, __m256i at) {
  const __m256i sum =
      _mm256_add_epi32(_mm256_slli_epi32(left, 12), _mm256_mullo_epi32(_mm256_sub_epi32(right, left), Fraction(at)));
  return _mm256_srli_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(0x8000)), 16);
}

// Each pixel's combined alpha (8.8) in its four lanes.
template <D3DRowAlpha How>
VIREO_WIDE __m256i CombinedAlpha(__m256i sample, __m256i colourAlpha) {
  const __m256i texel = _mm256_shuffle_epi32(sample, 0xFF);
  if constexpr (How == kD3DRowAlphaTexel) {
    return texel;
  } else if constexpr (How == kD3DRowAlphaColour) {
    return _mm256_slli_epi32(colourAlpha, 8);
  } else {
    // The stage's product of an 8.8 alpha and an 8-bit one, (t x c + 127) /
    // 255 (its rounding of the 8.8 product), the quotient taken as x x
    // 0x80808081 / 2^39, exact for every 32-bit x.
    const __m256i x = _mm256_add_epi32(_mm256_mullo_epi32(texel, colourAlpha), _mm256_set1_epi32(127));
    const __m256i q = _mm256_srli_epi64(_mm256_mul_epu32(x, _mm256_set1_epi32(static_cast<int>(0x80808081u))), 39);
    return _mm256_shuffle_epi32(q, 0x00);
  }
}

// The normal pair's blend of a channel before its last division: (source x
// alpha + destination x 256 x (one - alpha) + one x 128) / 65536, at most
// 65152. The sum stays below 2^32 since the two factors add up to one, so
// it is taken in the low 32 bits as destination x 256 x one (2^24 - 2^16
// times the destination) + (source - destination x 256) x alpha.
VIREO_WIDE __m256i BlendSum(__m256i source, __m256i dest, __m256i alpha) {
  const __m256i whole = _mm256_sub_epi32(_mm256_slli_epi32(dest, 24), _mm256_slli_epi32(dest, 16));
  const __m256i part = _mm256_mullo_epi32(_mm256_sub_epi32(source, _mm256_slli_epi32(dest, 8)), alpha);
  return _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(whole, part), _mm256_set1_epi32(kFull * 128)), 16);
}

// Four pixels' channels (pixels i, i + 1 in the first register, i + 2, i +
// 3 in the second), each below 65536, as 16-bit lanes: i, i + 2 | i + 1, i + 3.
VIREO_WIDE __m256i Words(__m256i first, __m256i second) { return _mm256_packus_epi32(first, second); }

// 16-bit channels of at most 255 packed into four 32-bit pixels in order.
VIREO_WIDE __m128i Pack(__m256i words) {
  const __m256i bytes = _mm256_packus_epi16(words, words);
  return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 0, 4, 1, 5)));
}

// Samples (8.8) rounded to 8 bits, as the stage writes them.
VIREO_WIDE __m256i Rounded(__m256i words) {
  return _mm256_srli_epi16(_mm256_add_epi16(words, _mm256_set1_epi16(128)), 8);
}

// The blend's last division, by 255: q x 32897 / 2^23, exact for q below 65536.
VIREO_WIDE __m256i Over255(__m256i words) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(words, _mm256_set1_epi16(static_cast<short>(32897))), 7);
}

// The same for lane masks, all ones staying all ones.
VIREO_WIDE __m128i PackMask(__m256i first, __m256i second) {
  const __m256i words = _mm256_packs_epi32(first, second);
  const __m256i bytes = _mm256_packs_epi16(words, words);
  return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 0, 4, 1, 5)));
}

// Whether every lane of both registers is value.
VIREO_WIDE bool AllLanes(__m256i first, __m256i second, __m256i value) {
  return (_mm256_movemask_epi8(_mm256_cmpeq_epi32(first, value)) &
          _mm256_movemask_epi8(_mm256_cmpeq_epi32(second, value))) == -1;
}

// Both 16.16 coordinates of pixels k and k + 1 in their lanes.
VIREO_WIDE __m256i PairAt(std::uint32_t at, std::uint32_t step) {
  const int a = static_cast<int>(at), b = static_cast<int>(at + step);
  return _mm256_setr_epi32(a, a, a, a, b, b, b, b);
}

// What a row's groups of four share, in registers.
struct RowLanes {
  __m256i at, down;  // pixels k and k + 1's u and v, less half a texel
  __m256i stepU, stepV, still, colourAlpha, opaqueTexels;
};

// The last pixels of a row, fewer than four: only theirs are read and written.
VIREO_WIDE __m128i TailMask(int left) { return _mm_cmpgt_epi32(_mm_set1_epi32(left), _mm_setr_epi32(0, 1, 2, 3)); }

template <bool Tail>
VIREO_WIDE void Store(std::uint32_t* q, int left, __m128i pixels) {
  if constexpr (Tail)
    _mm_maskstore_epi32(reinterpret_cast<int*>(q), TailMask(left), pixels);
  else
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q), pixels);
}

// Pixels i to i + 3 of the row; with Tail, only the first left of them
// (fewer than four). Without Across every pixel's u falls within a
// sixteenth of its left texel's centre, so the right column weighs nothing:
// the sum is the left column's x 4096, and the sample the column's sum
// over 16, rounded.
template <bool Blended, D3DRowAlpha How, bool Drift, bool Across, bool Tail>
VIREO_WIDE void DrawFour(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t* q, RowLanes& lanes,
                         int left) {
  // Pixel k's columns are k and k + 1, weighed by its own v.
  const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top));
  const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom));
  const __m128i t1 = Across ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 1)) : t0;
  const __m128i b1 = Across ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 1)) : b0;
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  if constexpr (Blended && How != kD3DRowAlphaColour) {
    // Every tap clear: each sample's alpha, and so the combined one, is
    // nothing, and the destination stays as it is.
    const __m128i taps = _mm_or_si128(_mm_or_si128(t0, t1), _mm_or_si128(b0, b1));
    if (_mm_testz_si128(taps, opaque)) {
      if constexpr (Across) lanes.at = _mm256_add_epi32(lanes.at, _mm256_add_epi32(lanes.stepU, lanes.stepU));
      if constexpr (Drift) lanes.down = _mm256_add_epi32(lanes.down, _mm256_add_epi32(lanes.stepV, lanes.stepV));
      return;
    }
  }
  __m256i w01 = lanes.still, w23 = lanes.still;
  if constexpr (Drift) {
    w01 = RowWeights(lanes.down);
    lanes.down = _mm256_add_epi32(lanes.down, lanes.stepV);
    w23 = RowWeights(lanes.down);
    lanes.down = _mm256_add_epi32(lanes.down, lanes.stepV);
  }
  __m256i s01, s23;
  if constexpr (Across && !Drift) {
    // One weight for every column: the right columns of pixels i and i + 1
    // are the left ones of i + 1 and i + 2.
    const __m256i c01 = Columns(t0, b0, true, w01), c23 = Columns(t0, b0, false, w23);
    s01 = Sample(c01, _mm256_permute2x128_si256(c01, c23, 0x21), lanes.at);
    lanes.at = _mm256_add_epi32(lanes.at, lanes.stepU);
    s23 = Sample(c23, Columns(t1, b1, false, w23), lanes.at);
    lanes.at = _mm256_add_epi32(lanes.at, lanes.stepU);
  } else if constexpr (Across) {
    s01 = Sample(Columns(t0, b0, true, w01), Columns(t1, b1, true, w01), lanes.at);
    lanes.at = _mm256_add_epi32(lanes.at, lanes.stepU);
    s23 = Sample(Columns(t0, b0, false, w23), Columns(t1, b1, false, w23), lanes.at);
    lanes.at = _mm256_add_epi32(lanes.at, lanes.stepU);
  } else {
    const __m256i eight = _mm256_set1_epi32(8);
    s01 = _mm256_srli_epi32(_mm256_add_epi32(Columns(t0, b0, true, w01), eight), 4);
    s23 = _mm256_srli_epi32(_mm256_add_epi32(Columns(t0, b0, false, w23), eight), 4);
  }
  if constexpr (!Blended) {
    Store<Tail>(q, left, _mm_or_si128(Pack(Rounded(Words(s01, s23))), opaque));
  } else {
    const __m256i full = _mm256_set1_epi32(kFull);
    __m256i a01, a23;
    if (How == kD3DRowAlphaModulate &&
        AllLanes(_mm256_shuffle_epi32(s01, 0xFF), _mm256_shuffle_epi32(s23, 0xFF), full)) {
      a01 = a23 = lanes.opaqueTexels;  // the colour's alpha over opaque texels, the same for all four
    } else {
      a01 = CombinedAlpha<How>(s01, lanes.colourAlpha);
      a23 = CombinedAlpha<How>(s23, lanes.colourAlpha);
    }
    // Four opaque pixels are written as they are, four clear ones left.
    if (!Tail && AllLanes(a01, a23, full)) {
      Store<Tail>(q, left, _mm_or_si128(Pack(Rounded(Words(s01, s23))), opaque));
      return;
    }
    if (_mm256_testz_si256(_mm256_or_si256(a01, a23), _mm256_or_si256(a01, a23))) return;
    __m128i before;
    if constexpr (Tail)
      before = _mm_maskload_epi32(reinterpret_cast<const int*>(q), TailMask(left));
    else
      before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    // At an alpha of one the blend gives the rounded texel, as the opaque write;
    // where it is nothing the destination stays as it was, its alpha byte too.
    const __m256i b01 = BlendSum(s01, _mm256_cvtepu8_epi32(before), a01);
    const __m256i b23 = BlendSum(s23, _mm256_cvtepu8_epi32(_mm_srli_si128(before, 8)), a23);
    const __m128i keep =
        PackMask(_mm256_cmpeq_epi32(a01, _mm256_setzero_si256()), _mm256_cmpeq_epi32(a23, _mm256_setzero_si256()));
    Store<Tail>(q, left, _mm_blendv_epi8(_mm_or_si128(Pack(Over255(Words(b01, b23))), opaque), before, keep));
  }
}

template <bool Blended, D3DRowAlpha How, bool Drift, bool Across>
[[gnu::target("avx2")]] void DrawRow(const D3DFilteredRow& row) {
  // Locals, so that the target's writes cannot be taken to change them.
  const std::uint32_t* const top = row.top;
  const std::uint32_t* const bottom = row.bottom;
  std::uint32_t* const dest = row.dest;
  const int n = row.count;
  RowLanes lanes;
  lanes.at = PairAt(row.u - 0x8000u, row.du);
  lanes.down = PairAt(row.v - 0x8000u, row.dv);
  lanes.stepU = _mm256_set1_epi32(static_cast<int>(2 * row.du));
  lanes.stepV = _mm256_set1_epi32(static_cast<int>(2 * row.dv));
  lanes.still = RowWeights(lanes.down);
  lanes.colourAlpha = _mm256_set1_epi32(row.colourAlpha);
  lanes.opaqueTexels = _mm256_set1_epi32((kFull * row.colourAlpha + 127) / 255);
  int i = 0;
  for (; i + 4 <= n; i += 4) DrawFour<Blended, How, Drift, Across, false>(top + i, bottom + i, dest + i, lanes, 4);
  if (i < n) DrawFour<Blended, How, Drift, Across, true>(top + i, bottom + i, dest + i, lanes, n - i);
}

// Whether some pixel of the row has a weight on its right texel column:
// whether u's fraction past the left texel's centre, which moves by du less
// a texel at each pixel, leaves the first sixteenth somewhere in the row.
bool Across(const D3DFilteredRow& row) {
  const std::int64_t first = (row.u - 0x8000u) & 0xFFFFu;
  const std::int64_t last = first + std::int64_t{row.count - 1} * static_cast<std::int32_t>(row.du - 0x10000u);
  return first >= 16 || last < 0 || last >= 16;
}

template <bool Blended, D3DRowAlpha How, bool Drift>
void DrawRowDrifting(const D3DFilteredRow& row) {
  if (Across(row))
    DrawRow<Blended, How, Drift, true>(row);
  else
    DrawRow<Blended, How, Drift, false>(row);
}

template <bool Blended, D3DRowAlpha How>
void DrawRowOf(const D3DFilteredRow& row) {
  if (row.dv != 0)
    DrawRowDrifting<Blended, How, true>(row);
  else
    DrawRowDrifting<Blended, How, false>(row);
}

// 5-6-5 to 8-bit channels as the pixel stage widens them, sixteen at a time.
[[gnu::target("avx2")]] void Widen565(const std::uint16_t* texels, std::uint32_t* out, int count) {
  int i = 0;
#if !defined(__clang__)
  // Clang does not pass a 256-bit vector to the header's template outside
  // its own wide region; its builds (the sanitizers, the fuzzers) widen one
  // texel at a time, to the same values.
  using Lanes = std::uint16_t __attribute__((vector_size(32)));
  for (; i + 16 <= count; i += 16) {
    // The 64-bit quarters reordered so that the unpacks below keep the texels in order.
    const __m256i c = _mm256_permute4x64_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + i)), 0xD8);
    Lanes gbLanes, arLanes;
    D3DRasterInternal::Widen565Halves(__builtin_bit_cast(Lanes, c), &gbLanes, &arLanes);
    const __m256i gb = __builtin_bit_cast(__m256i, gbLanes), ar = __builtin_bit_cast(__m256i, arLanes);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_unpacklo_epi16(gb, ar));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 8), _mm256_unpackhi_epi16(gb, ar));
  }
#endif
  for (; i < count; ++i) {
    std::uint32_t gb, ar;
    D3DRasterInternal::Widen565Halves<std::uint32_t>(texels[i], &gb, &ar);
    out[i] = ar << 16 | gb;
  }
}

}  // namespace

bool D3DHasWideLanes() {
  // Asked once; the processor's answer is set up first, so a draw from a
  // static constructor gets it too instead of the narrow lanes.
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}

void D3DDrawFilteredRow(const D3DFilteredRow& row) {
  if (!row.blend) return DrawRowOf<false, kD3DRowAlphaTexel>(row);
  switch (row.alpha) {
    case kD3DRowAlphaTexel: return DrawRowOf<true, kD3DRowAlphaTexel>(row);
    case kD3DRowAlphaModulate: return DrawRowOf<true, kD3DRowAlphaModulate>(row);
    case kD3DRowAlphaColour: return DrawRowOf<true, kD3DRowAlphaColour>(row);
  }
}

void D3DWidenRow565(const std::uint16_t* texels, std::uint32_t* out, int count) { Widen565(texels, out, count); }

#else

bool D3DHasWideLanes() { return false; }
void D3DDrawFilteredRow(const D3DFilteredRow&) {}
void D3DWidenRow565(const std::uint16_t*, std::uint32_t*, int) {}

#endif
