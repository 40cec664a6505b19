#pragma once
// The bilinear filter and the unmodulated 32-bit stores, written once over a
// lane policy: LanesSse2 holds four pixels in one SSE2 vector;
// BilinearRowAvx2.cpp adds an AVX2 policy whose vectors hold two such groups
// side by side (every operation used stays within its 128-bit half, so each
// half goes through exactly the steps of the four-pixel form). Lane by lane
// the steps are those of FetchBilinear and of the targets' Blend<true>: the
// same bytes whichever policy draws.
//
// BilinearRowAvx2.cpp includes this header inside its AVX2 region, so its
// instances are compiled for AVX2 and only ever run when the processor has it.

#include <cstdint>

#include "framework/swtri/core/TriangleRaster.h"

#if VIREO_SWTRI_WIDE
#include <emmintrin.h>

namespace Vireo::BilinearLanes {

using u32 = std::uint32_t;

// Four pixels, SSE2.
struct LanesSse2 {
  using I = __m128i;
  using F = __m128;
  static constexpr int kPixels = 4;
  static constexpr int kAllBytes = 0xFFFF;
  static constexpr int kAllPixels = 0xF;

  [[gnu::always_inline]] static I Set(int x) { return _mm_set1_epi32(x); }
  [[gnu::always_inline]] static I Set16(short x) { return _mm_set1_epi16(x); }
  [[gnu::always_inline]] static I Zero() { return _mm_setzero_si128(); }
  [[gnu::always_inline]] static I Load(const void* p) { return _mm_loadu_si128(static_cast<const I*>(p)); }
  [[gnu::always_inline]] static void Store(void* p, I a) { _mm_storeu_si128(static_cast<I*>(p), a); }
  [[gnu::always_inline]] static I Add32(I a, I b) { return _mm_add_epi32(a, b); }
  [[gnu::always_inline]] static I Sub32(I a, I b) { return _mm_sub_epi32(a, b); }
  [[gnu::always_inline]] static I Add16(I a, I b) { return _mm_add_epi16(a, b); }
  [[gnu::always_inline]] static I And(I a, I b) { return _mm_and_si128(a, b); }
  [[gnu::always_inline]] static I AndNot(I a, I b) { return _mm_andnot_si128(a, b); }
  [[gnu::always_inline]] static I Or(I a, I b) { return _mm_or_si128(a, b); }
  [[gnu::always_inline]] static I Xor(I a, I b) { return _mm_xor_si128(a, b); }
  template <int N>
  [[gnu::always_inline]] static I Slli32(I a) {
    return _mm_slli_epi32(a, N);
  }
  template <int N>
  [[gnu::always_inline]] static I Srli32(I a) {
    return _mm_srli_epi32(a, N);
  }
  template <int N>
  [[gnu::always_inline]] static I Srai32(I a) {
    return _mm_srai_epi32(a, N);
  }
  template <int N>
  [[gnu::always_inline]] static I Srli16(I a) {
    return _mm_srli_epi16(a, N);
  }
  [[gnu::always_inline]] static I MulHiU16(I a, I b) { return _mm_mulhi_epu16(a, b); }
  [[gnu::always_inline]] static I MulLo16(I a, I b) { return _mm_mullo_epi16(a, b); }
  [[gnu::always_inline]] static I Madd16(I a, I b) { return _mm_madd_epi16(a, b); }
  [[gnu::always_inline]] static I Packs32(I a, I b) { return _mm_packs_epi32(a, b); }
  [[gnu::always_inline]] static I Packus16(I a, I b) { return _mm_packus_epi16(a, b); }
  [[gnu::always_inline]] static I Lo8(I a, I b) { return _mm_unpacklo_epi8(a, b); }
  [[gnu::always_inline]] static I Hi8(I a, I b) { return _mm_unpackhi_epi8(a, b); }
  [[gnu::always_inline]] static I Lo16(I a, I b) { return _mm_unpacklo_epi16(a, b); }
  [[gnu::always_inline]] static I Hi16(I a, I b) { return _mm_unpackhi_epi16(a, b); }
  [[gnu::always_inline]] static I Lo32(I a, I b) { return _mm_unpacklo_epi32(a, b); }
  [[gnu::always_inline]] static I Hi32(I a, I b) { return _mm_unpackhi_epi32(a, b); }
  template <int M>
  [[gnu::always_inline]] static I Shuffle32(I a) {
    return _mm_shuffle_epi32(a, M);
  }
  template <int M>
  [[gnu::always_inline]] static I ShufflePairs(I a, I b) {
    return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), M));
  }
  [[gnu::always_inline]] static I CmpEq32(I a, I b) { return _mm_cmpeq_epi32(a, b); }
  [[gnu::always_inline]] static I CmpGt32(I a, I b) { return _mm_cmpgt_epi32(a, b); }
  [[gnu::always_inline]] static int Bytes(I a) { return _mm_movemask_epi8(a); }
  [[gnu::always_inline]] static int Pixels(I a) { return _mm_movemask_ps(_mm_castsi128_ps(a)); }
  // trunc(float(n) / by) per lane, by given per pixel and spread by M.
  template <int M>
  [[gnu::always_inline]] static I Quotient(I n, I by) {
    const F divisor = _mm_cvtepi32_ps(by);
    return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(n), _mm_shuffle_ps(divisor, divisor, M)));
  }
  // The 64 bits at bits + base[i] + offset in the low half.
  [[gnu::always_inline]] static I Pair(const u32* bits, const u32* base, u32 offset, int i) {
    return _mm_loadl_epi64(reinterpret_cast<const I*>(bits + base[i] + offset));
  }
};

// A 2 x 2 block of texels per pixel group member: t00 t10 in the low 64 bits
// of top (of each 128-bit half), t01 t11 in those of bottom.
template <class V>
struct Blocks {
  typename V::I top, bottom;
};

// fu and gu of FetchBilinear for each coordinate, as gu | fu << 16.
template <class V>
[[gnu::always_inline]] inline typename V::I PositionPairs(typename V::I p) {
  const auto fu = V::Add32(V::And(p, V::Set(0xFFFE)), V::Set(1));
  return V::Or(V::Sub32(V::Set(0x10000), fu), V::template Slli32<16>(fu));
}

// One pixel's colour sums per 128-bit half, b g r x as 32-bit lanes: its
// texels times their alpha weights, each column's two texels interleaved so
// that one pmaddwd adds a column (kLeft = (k00, k01), kRight = (k10, k11)).
// The texels' own alphas go through the x lane, which is dropped.
template <class V>
[[gnu::always_inline]] inline typename V::I ColumnSums(const Blocks<V>& b, typename V::I kLeft, typename V::I kRight) {
  const auto zero = V::Zero();
  const auto columns = V::Lo8(b.top, b.bottom);  // t00 t01 by byte, then t10 t11
  return V::Add32(V::Madd16(V::Lo8(columns, zero), kLeft), V::Madd16(V::Hi8(columns, zero), kRight));
}

// The samples of a pixel group from its blocks (block[i] holds the i-th pixel
// of each half) and position lanes: pairU is gu | fu << 16 per pixel, v01
// and v23 the lanes (gv fv gv fv) of the half's pixels 0, 1 and 2, 3. Every
// colour sum stays below 2^16 since the weights add up to at most 255.
template <class V>
[[gnu::always_inline]] inline typename V::I FilterBlocks(const Blocks<V> block[4], typename V::I pairU,
                                                         typename V::I v01, typename V::I v23) {
  // Texels in weight order t00 t01 t10 t11, two pixels to a half.
  const auto t0 = V::Lo32(block[0].top, block[0].bottom), t1 = V::Lo32(block[1].top, block[1].bottom);
  const auto t2 = V::Lo32(block[2].top, block[2].bottom), t3 = V::Lo32(block[3].top, block[3].bottom);
  // Fully transparent texels weigh nothing: every sample is 0.
  const auto alphas = V::template Srli32<24>(V::Or(V::Or(t0, t1), V::Or(t2, t3)));
  if (V::Bytes(V::CmpEq32(alphas, V::Zero())) == V::kAllBytes) return V::Zero();
  // Position weights w00 w01 w10 w11 per pixel: (gu gu fu fu) * (gv fv gv fv) >> 16.
  const auto w01 = V::MulHiU16(V::Lo16(pairU, pairU), v01);
  const auto w23 = V::MulHiU16(V::Hi16(pairU, pairU), v23);
  // Alpha weights: each texel's alpha times its position weight, >> 16.
  const auto k01 = V::MulHiU16(V::Packs32(V::template Srli32<24>(t0), V::template Srli32<24>(t1)), w01);
  const auto k23 = V::MulHiU16(V::Packs32(V::template Srli32<24>(t2), V::template Srli32<24>(t3)), w23);
  const auto s0 = ColumnSums<V>(block[0], V::template Shuffle32<0x00>(k01), V::template Shuffle32<0x55>(k01));
  const auto s1 = ColumnSums<V>(block[1], V::template Shuffle32<0xAA>(k01), V::template Shuffle32<0xFF>(k01));
  const auto s2 = ColumnSums<V>(block[2], V::template Shuffle32<0x00>(k23), V::template Shuffle32<0x55>(k23));
  const auto s3 = ColumnSums<V>(block[3], V::template Shuffle32<0xAA>(k23), V::template Shuffle32<0xFF>(k23));
  const auto rgb = V::Packus16(V::Packs32(V::template Srli32<8>(s0), V::template Srli32<8>(s1)),
                               V::Packs32(V::template Srli32<8>(s2), V::template Srli32<8>(s3)));
  // The filtered alpha: each pixel's four alpha weights added up.
  const auto m01 = V::Madd16(k01, V::Set16(1));
  const auto m23 = V::Madd16(k23, V::Set16(1));
  const auto alpha = V::Add32(V::template ShufflePairs<0x88>(m01, m23), V::template ShufflePairs<0xDD>(m01, m23));
  return V::Or(V::And(rgb, V::Set(0xFFFFFF)), V::template Slli32<24>(alpha));
}

// FetchBilinear for a pixel group on one texel row (v the same at every
// pixel): rowBase is that row's first index and rowLanes its (gv fv) pairs,
// both as FetchBilinear wraps them. Blocks that may leave the texture read
// 0 past the texel count, as in the single fetch.
template <class V>
[[gnu::always_inline]] inline typename V::I FetchRow(const TriangleTexture& texture, u32 rowBase,
                                                     typename V::I rowLanes, typename V::I u) {
  const auto pu = V::Sub32(u, V::Set(0x8000));
  const auto bases = V::Add32(V::Set(static_cast<int>(rowBase)), V::template Srai32<16>(pu));
  alignas(32) u32 base[V::kPixels];
  V::Store(base, bases);
  const u32 width = texture.width;
  const u32 count = texture.texelCount;
  const u32* bits = texture.bits;
  bool inside = false;
  if (count > width + 1u) {
    // Unsigned base < count - width - 1 in every lane, as signed compares.
    const auto sign = V::Set(static_cast<int>(0x80000000u));
    const auto limit = V::Set(static_cast<int>((count - width - 1u) ^ 0x80000000u));
    inside = V::Pixels(V::CmpGt32(limit, V::Xor(bases, sign))) == V::kAllPixels;
  }
  Blocks<V> block[4];
  if (inside) {
    for (int i = 0; i < 4; ++i) block[i] = {V::Pair(bits, base, 0, i), V::Pair(bits, base, width, i)};
  } else {
    // Each pixel's four texels, checked, copied to a block of its own.
    alignas(32) u32 checked[V::kPixels][4];
    alignas(32) u32 at[V::kPixels];
    auto texel = [&](u32 index) { return index < count ? bits[index] : 0u; };
    for (int i = 0; i < V::kPixels; ++i) {
      checked[i][0] = texel(base[i]);
      checked[i][1] = texel(base[i] + 1u);
      checked[i][2] = texel(base[i] + width);
      checked[i][3] = texel(base[i] + width + 1u);
      at[i] = 4u * static_cast<u32>(i);
    }
    for (int i = 0; i < 4; ++i) block[i] = {V::Pair(checked[0], at, 0, i), V::Pair(checked[0], at, 2, i)};
  }
  return FilterBlocks<V>(block, PositionPairs<V>(pu), rowLanes, rowLanes);
}

// A group's samples taken exactly at texel centres, from as many texels in
// a row: each texel premultiplied by its alpha less one step, which is what
// FetchBilinear gives there (the other three weights are 0).
template <class V>
[[gnu::always_inline]] inline typename V::I FetchCentres(const u32* texels) {
  const auto t = V::Load(texels);
  const auto zero = V::Zero();
  // (alpha * 0xFFFE) >> 16 in the low 16 bits of every 32-bit lane, then
  // repeated over the pixel's four 16-bit lanes.
  const auto alpha = V::MulHiU16(V::template Srli32<24>(t), V::Set(0xFFFE));
  const auto a2 = V::Or(alpha, V::template Slli32<16>(alpha));
  const auto c01 = V::template Srli16<8>(V::MulLo16(V::Lo8(t, zero), V::Lo32(a2, a2)));
  const auto c23 = V::template Srli16<8>(V::MulLo16(V::Hi8(t, zero), V::Hi32(a2, a2)));
  const auto rgb = V::And(V::Packus16(c01, c23), V::Set(0xFFFFFF));
  return V::Or(rgb, V::template Slli32<24>(alpha));
}

// Blend<true> of TargetA8R8G8B8 for a pixel group d under premultiplied
// samples s whose top bytes are their alphas, with Composite's steps and
// single-precision quotients. Only the lanes set in `wanted` need be right:
// when each of them divides by 256 (an opaque destination) the quotients
// are shifts, which is what the division gives, in 16-bit lanes.
template <class V>
[[gnu::always_inline]] inline typename V::I BlendA8R8G8B8(typename V::I d, typename V::I s, typename V::I wanted) {
  const auto zero = V::Zero();
  const auto whole = V::Set(256);
  const auto a = V::template Srli32<24>(s);
  const auto da = V::template Srli32<24>(d);
  const auto keep = V::Sub32(whole, a);
  // Both factors at most 256 in the low halves: pmaddwd is their product.
  const auto outA = V::Sub32(whole, V::template Srli32<8>(V::Madd16(keep, V::Sub32(whole, da))));
  const auto nothing = V::CmpEq32(outA, zero);
  const auto da2 = V::Or(da, V::template Slli32<16>(da));
  const auto scaled01 = V::template Srli16<8>(V::MulLo16(V::Lo8(d, zero), V::Lo32(da2, da2)));
  const auto scaled23 = V::template Srli16<8>(V::MulLo16(V::Hi8(d, zero), V::Hi32(da2, da2)));
  const auto rgb = V::And(s, V::Set(0xFFFFFF));
  const auto source01 = V::Lo8(rgb, zero);
  const auto source23 = V::Hi8(rgb, zero);
  const auto low = V::Set16(0xFF);
  typename V::I channels;
  if (V::Bytes(V::AndNot(V::CmpEq32(outA, whole), wanted)) == 0) {
    // N / 256 = s + ((keep * dc') >> 8), every term below 2^16.
    const auto keep2 = V::Or(keep, V::template Slli32<16>(keep));
    const auto c01 = V::Add16(source01, V::template Srli16<8>(V::MulLo16(scaled01, V::Lo32(keep2, keep2))));
    const auto c23 = V::Add16(source23, V::template Srli16<8>(V::MulLo16(scaled23, V::Hi32(keep2, keep2))));
    channels = V::Packus16(V::And(c01, low), V::And(c23, low));
  } else {
    // N per channel of each pixel (b g r and a dropped lane) as one pmaddwd
    // of (dc', s) with (keep, 256), then the quotients.
    const auto factors = V::Or(keep, V::Set(256 << 16));
    const auto by = V::Or(outA, V::And(nothing, V::Set(1)));
    const auto q0 =
        V::template Quotient<0x00>(V::Madd16(V::Lo16(scaled01, source01), V::template Shuffle32<0x00>(factors)), by);
    const auto q1 =
        V::template Quotient<0x55>(V::Madd16(V::Hi16(scaled01, source01), V::template Shuffle32<0x55>(factors)), by);
    const auto q2 =
        V::template Quotient<0xAA>(V::Madd16(V::Lo16(scaled23, source23), V::template Shuffle32<0xAA>(factors)), by);
    const auto q3 =
        V::template Quotient<0xFF>(V::Madd16(V::Hi16(scaled23, source23), V::template Shuffle32<0xFF>(factors)), by);
    channels = V::Packus16(V::And(V::Packs32(q0, q1), low), V::And(V::Packs32(q2, q3), low));
  }
  const auto out = V::Or(V::And(channels, V::Set(0xFFFFFF)), V::template Slli32<24>(V::Sub32(outA, V::Set(1))));
  return V::Or(V::And(nothing, d), V::AndNot(nothing, out));
}

// Blend<true> of TargetX8R8G8B8: the sums as 32-bit words like the single one.
template <class V>
[[gnu::always_inline]] inline typename V::I BlendX8R8G8B8(typename V::I d, typename V::I s, typename V::I) {
  const auto zero = V::Zero();
  const auto f = V::Sub32(V::Set(255), V::template Srli32<24>(s));
  const auto f2 = V::Or(f, V::template Slli32<16>(f));
  const auto d01 = V::template Srli16<8>(V::MulLo16(V::Lo8(d, zero), V::Lo32(f2, f2)));
  const auto d23 = V::template Srli16<8>(V::MulLo16(V::Hi8(d, zero), V::Hi32(f2, f2)));
  const auto rgb = V::Set(0xFFFFFF);
  const auto scaled = V::And(V::Packus16(d01, d23), rgb);
  return V::Or(V::Add32(V::And(s, rgb), scaled), V::Set(static_cast<int>(0xFF000000u)));
}

// The stores of a group of unmodulated bilinear pixels on a 32-bit layout:
// texel alpha 8 or less leaves the pixel, 240 or more stores it opaque, the
// rest blend (Blend is BlendA8R8G8B8 or BlendX8R8G8B8); the blend is only
// worked out when a lane needs it. Without blending every pixel is opaque.
template <class V, bool Blending, typename V::I (*Blend)(typename V::I, typename V::I, typename V::I)>
[[gnu::always_inline]] inline void ShadeSamples(char* p, typename V::I samples) {
  const auto opaque = V::Or(samples, V::Set(static_cast<int>(0xFF000000u)));
  if constexpr (!Blending) {
    V::Store(p, opaque);
  } else {
    const auto alpha = V::template Srli32<24>(samples);
    const auto solid = V::CmpGt32(alpha, V::Set(239));
    const auto clear = V::CmpGt32(V::Set(9), alpha);
    const int solidMask = V::Pixels(solid);
    const int clearMask = V::Pixels(clear);
    if (solidMask == V::kAllPixels) {
      V::Store(p, opaque);
      return;
    }
    if (clearMask == V::kAllPixels) return;
    const auto d = V::Load(p);
    auto out = d;
    if ((solidMask | clearMask) != V::kAllPixels) {
      const auto blended = Blend(d, samples, V::AndNot(V::Or(solid, clear), V::Set(-1)));
      out = V::Or(V::And(clear, d), V::AndNot(clear, blended));
    }
    V::Store(p, V::Or(V::And(solid, opaque), V::AndNot(solid, out)));
  }
}

}  // namespace Vireo::BilinearLanes

#endif
