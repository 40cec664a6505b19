// The AVX2 lane policy and the eight-pixel row spans. Everything from
// BilinearLanes.h is compiled here inside an AVX2 region, for this policy
// only; the members call DrawRow only after Enabled() has said yes.

#include "framework/swtri/core/BilinearRowAvx2.h"

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "framework/swtri/core/TexelSampling.h"
#include "framework/swtri/core/TrianglePixelTargets.h"
#include "framework/swtri/core/TriangleRaster.h"
#include "framework/swtri/core/WideRegion.h"

#if VIREO_SWTRI_WIDE
#include <immintrin.h>

// The headers above are included before the region opens, so the code they define stays outside
// it. An inline function compiled with AVX2 could otherwise be the copy the linker keeps for
// callers on processors without it.
VIREO_AVX2_BEGIN
#include "framework/swtri/core/BilinearLanes.h"

namespace Vireo::BilinearLanes {

// Eight pixels: two four-pixel groups, pixels 0-3 in the low half and 4-7 in
// the high one. Every operation works within its half.
struct LanesAvx2 {
  using I = __m256i;
  using F = __m256;
  static constexpr int kPixels = 8;
  // Bytes() gives one bit per byte, 32 in all, so a full mask is the int -1.
  static constexpr int kAllBytes = -1;
  static constexpr int kAllPixels = 0xFF;

  static I Set(int x) { return _mm256_set1_epi32(x); }
  static I Set16(short x) { return _mm256_set1_epi16(x); }
  static I Zero() { return _mm256_setzero_si256(); }
  static I Load(const void* p) { return _mm256_loadu_si256(static_cast<const I*>(p)); }
  static void Store(void* p, I a) { _mm256_storeu_si256(static_cast<I*>(p), a); }
  static I Add32(I a, I b) { return _mm256_add_epi32(a, b); }
  static I Sub32(I a, I b) { return _mm256_sub_epi32(a, b); }
  static I Add16(I a, I b) { return _mm256_add_epi16(a, b); }
  static I And(I a, I b) { return _mm256_and_si256(a, b); }
  // The first operand is the inverted one: ~a & b.
  static I AndNot(I a, I b) { return _mm256_andnot_si256(a, b); }
  static I Or(I a, I b) { return _mm256_or_si256(a, b); }
  static I Xor(I a, I b) { return _mm256_xor_si256(a, b); }
  template <int N>
  static I Slli32(I a) {
    return _mm256_slli_epi32(a, N);
  }
  template <int N>
  static I Srli32(I a) {
    return _mm256_srli_epi32(a, N);
  }
  template <int N>
  static I Srai32(I a) {
    return _mm256_srai_epi32(a, N);
  }
  template <int N>
  static I Srli16(I a) {
    return _mm256_srli_epi16(a, N);
  }
  static I MulHiU16(I a, I b) { return _mm256_mulhi_epu16(a, b); }
  static I MulLo16(I a, I b) { return _mm256_mullo_epi16(a, b); }
  static I Madd16(I a, I b) { return _mm256_madd_epi16(a, b); }
  // Packs each half separately, so the result order is a0-a3, b0-b3, a4-a7, b4-b7, with signed
  // saturation to 16 bits.
  static I Packs32(I a, I b) { return _mm256_packs_epi32(a, b); }
  static I Packus16(I a, I b) { return _mm256_packus_epi16(a, b); }
  static I Lo8(I a, I b) { return _mm256_unpacklo_epi8(a, b); }
  static I Hi8(I a, I b) { return _mm256_unpackhi_epi8(a, b); }
  static I Lo16(I a, I b) { return _mm256_unpacklo_epi16(a, b); }
  static I Hi16(I a, I b) { return _mm256_unpackhi_epi16(a, b); }
  static I Lo32(I a, I b) { return _mm256_unpacklo_epi32(a, b); }
  static I Hi32(I a, I b) { return _mm256_unpackhi_epi32(a, b); }
  template <int M>
  static I Shuffle32(I a) {
    return _mm256_shuffle_epi32(a, M);
  }
  // In each half the two low lanes come from a and the two high ones from b, as M selects. The
  // float casts change no bits.
  template <int M>
  static I ShufflePairs(I a, I b) {
    return _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), M));
  }
  static I CmpEq32(I a, I b) { return _mm256_cmpeq_epi32(a, b); }
  static I CmpGt32(I a, I b) { return _mm256_cmpgt_epi32(a, b); }
  static int Bytes(I a) { return _mm256_movemask_epi8(a); }
  static int Pixels(I a) { return _mm256_movemask_ps(_mm256_castsi256_ps(a)); }
  // Divides each lane of n by the lane of by that M picks within the same half, truncating towards
  // zero. Integers up to 2^24 convert to float exactly; a zero divisor gives 0x80000000 rather
  // than a trap.
  template <int M>
  static I Quotient(I n, I by) {
    const F divisor = _mm256_cvtepi32_ps(by);
    return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(n), _mm256_shuffle_ps(divisor, divisor, M)));
  }
  // Pixel i's 64 bits in the low half, pixel i + 4's in the high one.
  static I Pair(const u32* bits, const u32* base, u32 offset, int i) {
    // Reads two texels per pixel with no bound test, so the caller must have checked both blocks.
    // i runs from 0 to 3, since base[i + 4] is read too.
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bits + base[i] + offset));
    const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bits + base[i + 4] + offset));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
  }
};

}  // namespace Vireo::BilinearLanes

namespace Vireo::BilinearRowAvx2 {

// The blend is returned as a constant pointer so that it can be a template argument of
// ShadeSamples.
template <class Target>
constexpr auto BlendOf() {
  using V = BilinearLanes::LanesAvx2;
  if constexpr (std::is_same_v<Target, TrianglePixel::TargetA8R8G8B8>) {
    return &BilinearLanes::BlendA8R8G8B8<V>;
  } else {
    return &BilinearLanes::BlendX8R8G8B8<V>;
  }
}

template <class Target, bool Blend>
std::int64_t DrawRow(char* p, const TriangleTexture& texture, std::uint32_t u, std::uint32_t v, std::uint32_t du,
                     std::int64_t n) {
  using V = BilinearLanes::LanesAvx2;
  // Half a texel back, so that the whole part names the upper row of the 2 x 2 block. For v =
  // 0x28000, pv is 0x20000: row 2, fraction 0. For v = 0 the row is -1.
  const auto pv = static_cast<std::int32_t>(v - 0x8000u);
  // Odd, from 1 to 0xFFFF, so that gv has the same range and both fit 16-bit lanes.
  const std::uint32_t fv = (static_cast<std::uint32_t>(pv) & 0xFFFEu) + 1u;
  const std::uint32_t gv = 0x10000u - fv;
  // The signed row becomes unsigned before the product, so row -1 wraps to 2^32 - width, as in
  // FetchBilinear.
  const std::uint32_t rowBase = static_cast<std::uint32_t>(pv >> 16) * texture.width;
  const V::I rowLanes = V::Set(static_cast<int>(gv | (fv << 16)));
  // Lane i holds i * du modulo 2^32, so a negative du, passed as unsigned, steps backwards
  // correctly.
  const V::I steps = _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), V::Set(static_cast<int>(du)));
  V::I u8 = V::Add32(V::Set(static_cast<int>(u)), steps);
  const V::I du8 = V::Set(static_cast<int>(8u * du));
  std::int64_t drawn = 0;
  // Whole groups of eight only, 32 bytes each: n = 19 draws 16 and leaves 3 to the caller, and n
  // below 8 draws nothing.
  for (; n - drawn >= 8; drawn += 8, p += 32) {
    BilinearLanes::ShadeSamples<V, Blend, BlendOf<Target>()>(
        p, BilinearLanes::FetchRow<V>(texture, rowBase, rowLanes, u8));
    u8 = V::Add32(u8, du8);
  }
  return drawn;
}

// No texel count is passed, so nothing here can test bounds: the caller must know that the texels
// for the whole span exist.
template <class Target, bool Blend>
std::int64_t DrawCentres(char* p, const std::uint32_t* texels, std::int64_t n) {
  using V = BilinearLanes::LanesAvx2;
  std::int64_t drawn = 0;
  for (; n - drawn >= 8; drawn += 8, p += 32, texels += 8)
    BilinearLanes::ShadeSamples<V, Blend, BlendOf<Target>()>(p, BilinearLanes::FetchCentres<V>(texels));
  return drawn;
}

// The header only declares the templates, so other sources can link to just the combinations
// instantiated here. A8R8G8B8 without blending is not among them.
template std::int64_t DrawRow<TrianglePixel::TargetA8R8G8B8, true>(char*, const TriangleTexture&, std::uint32_t,
                                                                   std::uint32_t, std::uint32_t, std::int64_t);
template std::int64_t DrawRow<TrianglePixel::TargetX8R8G8B8, true>(char*, const TriangleTexture&, std::uint32_t,
                                                                   std::uint32_t, std::uint32_t, std::int64_t);
template std::int64_t DrawRow<TrianglePixel::TargetX8R8G8B8, false>(char*, const TriangleTexture&, std::uint32_t,
                                                                    std::uint32_t, std::uint32_t, std::int64_t);

template std::int64_t DrawCentres<TrianglePixel::TargetA8R8G8B8, true>(char*, const std::uint32_t*, std::int64_t);
template std::int64_t DrawCentres<TrianglePixel::TargetX8R8G8B8, true>(char*, const std::uint32_t*, std::int64_t);
template std::int64_t DrawCentres<TrianglePixel::TargetX8R8G8B8, false>(char*, const std::uint32_t*, std::int64_t);

}  // namespace Vireo::BilinearRowAvx2

// Closed before Enabled(), which must itself run on processors without AVX2.
VIREO_AVX2_END

namespace Vireo::BilinearRowAvx2 {

namespace {
// Constant-initialised, so it already reads true during other files' static construction.
std::atomic<bool> gOn{true};
}

bool Enabled() {
  // Asked once; the processor's own answer (it includes the system's
  // support for the wide registers), safe even before static constructors ran.
  static const bool has = [] {
    // Fills in the data that __builtin_cpu_supports reads, which is needed when the first call
    // comes before constructors have run.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  // Relaxed order is enough, as the flag guards no other data.
  return has && gOn.load(std::memory_order_relaxed);
}

void SetEnabled(bool on) { gOn.store(on, std::memory_order_relaxed); }

}  // namespace Vireo::BilinearRowAvx2

#else

namespace Vireo::BilinearRowAvx2 {
// This branch defines neither DrawRow nor DrawCentres, so code that still refers to them fails to
// link, whatever Enabled() answers.
bool Enabled() { return false; }
void SetEnabled(bool) {}
}  // namespace Vireo::BilinearRowAvx2

#endif
