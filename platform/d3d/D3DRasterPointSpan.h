#pragma once
// Internal to platform/d3d (not installed).
// The span path of point-sampled triangles in one colour that modulates the
// texel (the effects' turned and scaled sprites), drawn normally or added,
// with the stage's arithmetic regrouped in whole numbers.

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/d3d/D3DRasterLanes.h"
#include "platform/d3d/D3DRasterStage.h"

namespace D3DRasterInternal {

// The stage's product of an 8-bit texel channel and an 8-bit colour channel
// (Mul88 of the two as 8.8 values): t x c x 65536 has no bits below the
// eighth, so the rounding term's share is 127 and the result is
// (t x c x 256 + 127) / 255, 8.8.
[[gnu::always_inline]] inline std::uint32_t ChannelProduct(std::uint32_t t, std::uint32_t c) {
  return (t * c * 256u + 127u) / 255u;
}

// The additive pair's source share of one channel, 8 bits: the stage's
// BlendChannel sums source x alpha with destination x 256 x 65280, which is
// destination x 255 x 65536, and divides by 65536 and then by 255; taking
// the destination's whole multiple out of both divisions leaves the
// destination plus this share, the products below 2^32.
[[gnu::always_inline]] inline std::uint32_t AddShare(std::uint32_t source, std::uint32_t alpha) {
  return ((source * alpha + std::uint32_t{kFull} * 128u) >> 16) / 255u;
}

// A span of a point-sampled triangle in one colour that modulates the
// texel's colour and alpha (the turned, scaled sprites of the effects' stars
// and trails), drawn normally or added. Per span u, v and their steps come
// from the walk as they are; per pixel there is only the clamped fetch, the
// four products, and the blend. The products and the additive share are the
// stage's arithmetic regrouped in whole numbers (see ChannelProduct and
// AddShare), so every pixel is the stage's.
template <class Stage, int Bytes>
struct PointSpan {
  using Traits = StageTraits<Stage>;
  // A texture without alpha (5-6-5): its alpha is whole, and each channel
  // takes one of 32 or 64 values, so the products and the additive shares
  // come from tables made once for the triangles.
  static constexpr bool kOpaque = Traits::kTexture == kD3DTex565;
  const Stage& stage;
  std::uint32_t ca, cr, cg, cb;
  std::uint32_t opaqueAlpha;
  std::uint32_t red[kOpaque ? 32 : 1], green[kOpaque ? 64 : 1], blue[kOpaque ? 32 : 1];
  bool mixed = false;            // normal pair, alpha not whole: the tables hold the source's part of the sum
  std::uint32_t destFactor = 0;  // then the destination's 8-bit channel is multiplied by this

  explicit PointSpan(const Stage& st)
      : stage(st),
        ca(static_cast<std::uint32_t>(st.ca >> 8)),
        cr(static_cast<std::uint32_t>(st.cr >> 8)),
        cg(static_cast<std::uint32_t>(st.cg >> 8)),
        cb(static_cast<std::uint32_t>(st.cb >> 8)),
        opaqueAlpha(ChannelProduct(255u, ca)) {
    if constexpr (kOpaque) {
      // Shares (8 bits, in place for a 32-bit pixel) for the additive pair;
      // for the normal pair the products (8.8), or, where the alpha is not
      // whole, the products times the alpha with the rounding term: the
      // stage's BlendChannel sum less the destination's part, below 2^32
      // with it because the two factors add up to one.
      mixed = Traits::kBlend == kBlendNormal && opaqueAlpha != static_cast<std::uint32_t>(kFull);
      destFactor = 256u * (static_cast<std::uint32_t>(kFull) - opaqueAlpha);
      auto entry = [&](int value, std::uint32_t colour, int shift) {
        const std::uint32_t product = ChannelProduct(static_cast<std::uint32_t>(value), colour);
        if (Traits::kBlend == kBlendAdd) return AddShare(product, opaqueAlpha) << shift;
        return mixed ? product * opaqueAlpha + static_cast<std::uint32_t>(kFull) * 128u : product;
      };
      for (int i = 0; i < 32; ++i) {
        red[i] = entry(Expand5(i), cr, 16);
        blue[i] = entry(Expand5(i), cb, 0);
      }
      for (int i = 0; i < 64; ++i) green[i] = entry(Expand6(i), cg, 8);
    }
  }

  bool operator()(char* p, const std::uint32_t* k, const std::uint32_t* grad, std::int64_t n) const {
    const TexView& t = stage.tex;
    const int maxX = t.width - 1, maxY = t.height - 1;
    if (kOpaque && opaqueAlpha == 0) return true;  // nothing to add or blend
    std::uint32_t u = k[0], v = k[1];
    const std::uint32_t du = grad[0], dv = grad[1];
#if defined(__SSE2__)
    if constexpr (!kOpaque && Traits::kTarget == kD3DTarget32) {
      // An unturned sprite's span stays on one texture row: its texels step
      // along that row by a constant step.
      if (dv == 0)
        Fours<true>(p, u, du, v, dv, n);
      else
        Fours<false>(p, u, du, v, dv, n);
    }
#endif
    for (; n > 0; --n, p += Bytes, u += du, v += dv) {
      const int x = std::clamp(static_cast<std::int32_t>(u) >> 16, 0, maxX);
      const int y = std::clamp(static_cast<std::int32_t>(v) >> 16, 0, maxY);
      std::uint32_t a, r, g, b;
      if constexpr (kOpaque) {
        std::uint16_t c;
        std::memcpy(&c, t.bits + static_cast<std::ptrdiff_t>(y) * t.pitch + x * 2, 2);
        a = opaqueAlpha;
        r = red[c >> 11];
        g = green[(c >> 5) & 63];
        b = blue[c & 31];
        if constexpr (Traits::kBlend == kBlendAdd && Traits::kTarget == kD3DTarget32) {
          // The three shares side by side, each channel summed and held at 255.
          std::uint32_t d;
          std::memcpy(&d, p, 4);
          const std::uint32_t share = r | g | b;
          const std::uint32_t sum = (d & 0x00FF00FFu) + (share & 0x00FF00FFu);
          const std::uint32_t sumG = (d & 0x0000FF00u) + (share & 0x0000FF00u);
          std::uint32_t out = (sum & 0x00FF00FFu) | (sumG & 0x0000FF00u);
          out |= ((sum >> 8) & 0x00010001u) * 0xFFu | ((sumG >> 8) & 0x00000100u) * 0xFFu;
          out |= 0xFF000000u;
          std::memcpy(p, &out, 4);
          continue;
        } else if constexpr (Traits::kBlend == kBlendAdd) {
          int pr, pg, pb;
          Stage::Read(p, &pr, &pg, &pb);
          Stage::Write(p, std::min(pr + static_cast<int>(r >> 16), 255), std::min(pg + static_cast<int>(g >> 8), 255),
                       std::min(pb + static_cast<int>(b), 255));
          continue;
        } else {
          if (mixed) {
            int pr, pg, pb;
            Stage::Read(p, &pr, &pg, &pb);
            auto blend = [&](std::uint32_t source, int dest) {
              return static_cast<int>(((source + static_cast<std::uint32_t>(dest) * destFactor) >> 16) / 255u);
            };
            Stage::Write(p, blend(r, pr), blend(g, pg), blend(b, pb));
            continue;
          }
        }
      } else {
        const std::uint32_t c = Texel<Traits::kTexture>(t, x, y);
        a = ChannelProduct(c >> 24, ca);
        if (a == 0) continue;  // the destination stays as it is
        r = ChannelProduct((c >> 16) & 255u, cr);
        g = ChannelProduct((c >> 8) & 255u, cg);
        b = ChannelProduct(c & 255u, cb);
      }
      if constexpr (Traits::kBlend == kBlendAdd) {
        int pr, pg, pb;
        Stage::Read(p, &pr, &pg, &pb);
        Stage::Write(p, std::min(pr + static_cast<int>(AddShare(r, a)), 255),
                     std::min(pg + static_cast<int>(AddShare(g, a)), 255),
                     std::min(pb + static_cast<int>(AddShare(b, a)), 255));
      } else {
        stage.Finish(p, static_cast<int>(a), static_cast<int>(r), static_cast<int>(g), static_cast<int>(b));
      }
    }
    return true;
  }

#if defined(__SSE2__)
  // Four pixels at a time onto a 32-bit target while four are left, each
  // channel of the four in its own register (see D3DRasterLanes.h): the
  // same products, blend and additive shares as the loop's, pixels whose
  // alpha is none left as they are, four clear texels skipped at once.
  template <bool SteadyRow>
  [[gnu::always_inline]] inline void Fours(char*& p, std::uint32_t& u, std::uint32_t du, std::uint32_t& v,
                                           std::uint32_t dv, std::int64_t& n) const {
    const TexView& t = stage.tex;
    const int maxX = t.width - 1, maxY = t.height - 1;
    const __m128i zero = _mm_setzero_si128(), low8 = _mm_set1_epi32(0xFF);
    const __m128i colourA = _mm_set1_epi32(static_cast<int>(ca)), colourR = _mm_set1_epi32(static_cast<int>(cr));
    const __m128i colourG = _mm_set1_epi32(static_cast<int>(cg)), colourB = _mm_set1_epi32(static_cast<int>(cb));
    const int steadyY = std::clamp(static_cast<std::int32_t>(v) >> 16, 0, maxY);
    for (; n >= 4; n -= 4, p += 16) {
      std::uint32_t texels[4];
      const int first = static_cast<std::int32_t>(u) >> 16;
      if (Traits::kTexture == kD3DTex8888 && SteadyRow && du == 0x10000u && first >= 0 && first + 3 <= maxX) {
        // One texel a pixel (an unscaled sprite): four in a row as they are.
        std::memcpy(texels, t.bits + static_cast<std::ptrdiff_t>(steadyY) * t.pitch + first * 4, 16);
        u += 4 * du;
      } else {
        for (int i = 0; i < 4; ++i, u += du) {
          const int x = std::clamp(static_cast<std::int32_t>(u) >> 16, 0, maxX);
          if constexpr (SteadyRow) {
            texels[i] = Texel<Traits::kTexture>(t, x, steadyY);
          } else {
            texels[i] = Texel<Traits::kTexture>(t, x, std::clamp(static_cast<std::int32_t>(v) >> 16, 0, maxY));
            v += dv;
          }
        }
      }
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels));
      const __m128i alpha = ChannelProductLanes(_mm_srli_epi32(c, 24), colourA);
      const __m128i none = _mm_cmpeq_epi32(alpha, zero);
      if (_mm_movemask_epi8(none) == 0xFFFF) continue;  // the destination stays as it is
      const __m128i r = ChannelProductLanes(_mm_and_si128(_mm_srli_epi32(c, 16), low8), colourR);
      const __m128i g = ChannelProductLanes(_mm_and_si128(_mm_srli_epi32(c, 8), low8), colourG);
      const __m128i b = ChannelProductLanes(_mm_and_si128(c, low8), colourB);
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i dr = _mm_and_si128(_mm_srli_epi32(d, 16), low8), dg = _mm_and_si128(_mm_srli_epi32(d, 8), low8);
      const __m128i db = _mm_and_si128(d, low8);
      __m128i outR, outG, outB;
      if constexpr (Traits::kBlend == kBlendAdd) {
        const __m128i most = _mm_set1_epi32(255);
        outR = _mm_min_epi16(_mm_add_epi32(dr, AddShareLanes(r, alpha)), most);
        outG = _mm_min_epi16(_mm_add_epi32(dg, AddShareLanes(g, alpha)), most);
        outB = _mm_min_epi16(_mm_add_epi32(db, AddShareLanes(b, alpha)), most);
      } else {
        outR = BlendNormalLanes(r, dr, alpha);
        outG = BlendNormalLanes(g, dg, alpha);
        outB = BlendNormalLanes(b, db, alpha);
      }
      const __m128i out = _mm_or_si128(_mm_or_si128(_mm_set1_epi32(static_cast<int>(0xFF000000u)), outB),
                                       _mm_or_si128(_mm_slli_epi32(outR, 16), _mm_slli_epi32(outG, 8)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                       _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, out)));
    }
  }
#endif
};

}  // namespace D3DRasterInternal
