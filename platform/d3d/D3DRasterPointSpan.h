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

#include "platform/d3d/D3DPointRow.h"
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
  // come from tables made once for the colour: kept for the next polygons
  // (a particle system's are often all of one colour), as one small quad
  // has fewer pixels than the tables have entries.
  static constexpr bool kOpaque = Traits::kTexture == kD3DTex565;
  struct Tables {
    std::uint32_t red[32], green[64], blue[32];
  };
  const Stage& stage;
  std::uint32_t ca, cr, cg, cb;
  std::uint32_t opaqueAlpha;
  const std::uint32_t *red = nullptr, *green = nullptr, *blue = nullptr;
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
      // The last colour's tables, per thread (the walk draws one polygon at
      // a time, so no span outlives the next one's making).
      thread_local Tables made;
      thread_local std::uint32_t madeFor = 0;
      thread_local bool any = false;
      red = made.red;
      green = made.green;
      blue = made.blue;
      const std::uint32_t key = ca << 24 | cr << 16 | cg << 8 | cb;
      if (any && madeFor == key) return;
      any = true;
      madeFor = key;
      auto entry = [&](int value, std::uint32_t colour, int shift) {
        const std::uint32_t product = ChannelProduct(static_cast<std::uint32_t>(value), colour);
        if (Traits::kBlend == kBlendAdd) return AddShare(product, opaqueAlpha) << shift;
        return mixed ? product * opaqueAlpha + static_cast<std::uint32_t>(kFull) * 128u : product;
      };
      for (int i = 0; i < 32; ++i) {
        made.red[i] = entry(Expand5(i), cr, 16);
        made.blue[i] = entry(Expand5(i), cb, 0);
      }
      for (int i = 0; i < 64; ++i) made.green[i] = entry(Expand6(i), cg, 8);
    }
  }

  bool operator()(char* p, const std::uint32_t* k, const std::uint32_t* grad, std::int64_t n) const {
    const TexView& t = stage.tex;
    const int maxX = t.width - 1, maxY = t.height - 1;
    if (kOpaque && opaqueAlpha == 0) return true;  // nothing to add or blend
    std::uint32_t u = k[0], v = k[1];
    const std::uint32_t du = grad[0], dv = grad[1];
#if defined(__SSE2__)
    if constexpr (kOpaque && Traits::kBlend == kBlendAdd && Traits::kTarget == kD3DTarget32) {
      if (InTexture(u, du, v, dv, n))
        AddedFours<true>(p, u, du, v, dv, n);
      else
        AddedFours<false>(p, u, du, v, dv, n);
    }
    if constexpr (!kOpaque && Traits::kTarget == kD3DTarget32) {
      if (ca == 0) return true;  // no alpha anywhere: nothing to add or blend
      // An unturned sprite's span stays on one texture row: its texels step
      // along that row by a constant step.
      const bool inside = InTexture(u, du, v, dv, n);
      if (Traits::kTexture == kD3DTex8888 && inside && !stage.state.narrowLanes) {
        // The wider lanes where the CPU has them, else the paths below.
        D3DPointRow row;
        row.bits = t.bits;
        row.pitch = t.pitch;
        row.dest = reinterpret_cast<std::uint32_t*>(p);
        row.count = n;
        row.u = u;
        row.du = du;
        row.v = v;
        row.dv = dv;
        row.colour = ca << 24 | cr << 16 | cg << 8 | cb;
        row.add = Traits::kBlend == kBlendAdd;
        const std::int64_t drawn = D3DDrawPointRow(row);
        p += drawn * 4;
        u += static_cast<std::uint32_t>(drawn) * du;
        v += static_cast<std::uint32_t>(drawn) * dv;
        n -= drawn;
      }
      if (dv == 0 && inside)
        Fours<true, true>(p, u, du, v, dv, n);
      else if (dv == 0)
        Fours<true, false>(p, u, du, v, dv, n);
      else if (inside)
        Fours<false, true>(p, u, du, v, dv, n);
      else
        Fours<false, false>(p, u, du, v, dv, n);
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
  // Four pixels at a time onto a 32-bit target while four are left, two
  // pixels' channels to a register (see D3DRasterLanes.h): the same
  // products, blend and additive shares as the loop's, pixels whose alpha is
  // none left as they are, four clear texels skipped at once. Inside, every
  // texel of the span is in the texture and needs no clamping.
  template <bool SteadyRow, bool Inside>
  [[gnu::always_inline]] inline void Fours(char*& p, std::uint32_t& u, std::uint32_t du, std::uint32_t& v,
                                           std::uint32_t dv, std::int64_t& n) const {
    const TexView& t = stage.tex;
    const int maxX = t.width - 1, maxY = t.height - 1;
    const __m128i zero = _mm_setzero_si128();
    const __m128i colour =
        _mm_setr_epi16(static_cast<short>(cb), static_cast<short>(cg), static_cast<short>(cr), static_cast<short>(ca),
                       static_cast<short>(cb), static_cast<short>(cg), static_cast<short>(cr), static_cast<short>(ca));
    const int steadyY = std::clamp(static_cast<std::int32_t>(v) >> 16, 0, maxY);
    auto column = [&](std::uint32_t at) {
      return Inside ? static_cast<std::int32_t>(at) >> 16 : std::clamp(static_cast<std::int32_t>(at) >> 16, 0, maxX);
    };
    for (; n >= 4; n -= 4, p += 16) {
      std::uint32_t texels[4];
      const int first = static_cast<std::int32_t>(u) >> 16;
      if (Traits::kTexture == kD3DTex8888 && SteadyRow && du == 0x10000u && first >= 0 && first + 3 <= maxX) {
        // One texel a pixel (an unscaled sprite): four in a row as they are.
        std::memcpy(texels, t.bits + static_cast<std::ptrdiff_t>(steadyY) * t.pitch + first * 4, 16);
        u += 4 * du;
      } else {
        for (int i = 0; i < 4; ++i, u += du) {
          if constexpr (SteadyRow) {
            texels[i] = Texel<Traits::kTexture>(t, column(u), steadyY);
          } else {
            const int y =
                Inside ? static_cast<std::int32_t>(v) >> 16 : std::clamp(static_cast<std::int32_t>(v) >> 16, 0, maxY);
            texels[i] = Texel<Traits::kTexture>(t, column(u), y);
            v += dv;
          }
        }
      }
      // A texel with no alpha gives none whatever the colour.
      if (((texels[0] | texels[1] | texels[2] | texels[3]) >> 24) == 0) continue;
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels));
      const __m128i none = _mm_cmpeq_epi32(_mm_srli_epi32(c, 24), zero);
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      auto two = [&](__m128i texel, __m128i dest) {
        return Words::Point<Lanes128, Traits::kBlend == kBlendAdd>(texel, dest, colour);
      };
      // Packing holds each channel at 255; the alpha lanes are set whole.
      const __m128i out = _mm_or_si128(_mm_packus_epi16(two(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(d, zero)),
                                                        two(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(d, zero))),
                                       _mm_set1_epi32(static_cast<int>(0xFF000000u)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                       _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, out)));
    }
  }

  // The added pair from a texture without alpha, four pixels at a time onto a
  // 32-bit target: the tables' shares side by side, summed with the
  // destination's bytes and held at 255 (a saturating add), as the loop's.
  template <bool Inside>
  [[gnu::always_inline]] inline void AddedFours(char*& p, std::uint32_t& u, std::uint32_t du, std::uint32_t& v,
                                                std::uint32_t dv, std::int64_t& n) const {
    const TexView& t = stage.tex;
    const int maxX = t.width - 1, maxY = t.height - 1;
    for (; n >= 4; n -= 4, p += 16) {
      alignas(16) std::uint32_t shares[4];
      for (int i = 0; i < 4; ++i, u += du, v += dv) {
        const int x =
            Inside ? static_cast<std::int32_t>(u) >> 16 : std::clamp(static_cast<std::int32_t>(u) >> 16, 0, maxX);
        const int y =
            Inside ? static_cast<std::int32_t>(v) >> 16 : std::clamp(static_cast<std::int32_t>(v) >> 16, 0, maxY);
        std::uint16_t c;
        std::memcpy(&c, t.bits + static_cast<std::ptrdiff_t>(y) * t.pitch + x * 2, 2);
        shares[i] = red[c >> 11] | green[(c >> 5) & 63] | blue[c & 31];
      }
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i sum = _mm_adds_epu8(d, _mm_load_si128(reinterpret_cast<const __m128i*>(shares)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(sum, _mm_set1_epi32(static_cast<int>(0xFF000000u))));
    }
  }

  // Whether every texel the span's n pixels fetch lies in the texture, the
  // walk's 32-bit steps then never wrapping: u and v move in a line, so
  // checking both ends is enough.
  [[gnu::always_inline]] inline bool InTexture(std::uint32_t u, std::uint32_t du, std::uint32_t v, std::uint32_t dv,
                                               std::int64_t n) const {
    auto within = [n](std::uint32_t at, std::uint32_t step, int size) {
      const std::int64_t begin = static_cast<std::int32_t>(at);
      const std::int64_t end = begin + (n - 1) * static_cast<std::int64_t>(static_cast<std::int32_t>(step));
      const std::int64_t limit = std::int64_t{size} << 16;
      return begin >= 0 && end >= 0 && begin < limit && end < limit;
    };
    return within(u, du, stage.tex.width) && within(v, dv, stage.tex.height);
  }
#endif
};

}  // namespace D3DRasterInternal
