#pragma once
// Internal to platform/d3d (not installed).
// The span path of filtered, unturned quads in one colour: spans on texel
// centres drawn as their texels, rows at one texel per pixel handed to the
// wide-lane row, and the rest in 16-bit lanes with each texel column
// weighted once. Instantiated by the walk for every stage, so inline.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/d3d/D3DFilteredRow.h"
#include "platform/d3d/D3DRasterLanes.h"
#include "platform/d3d/D3DRasterRowCopy.h"
#include "platform/d3d/D3DRasterStage.h"

namespace D3DRasterInternal {

// A span of a filtered quad in one colour whose v does not change along
// the row, or hardly (an unturned quad, scaled or not): both texture rows
// and the vertical weight are the span's, so each texel column is weighted once,
// when the span's u first reaches it, and every pixel blends two columns.
// The column sums are the four-texel sums regrouped, in whole numbers: the
// same samples as the pixel stage's, which then combines and blends them.
template <class Stage, int Bytes>
struct FilteredSpan {
  using Traits = StageTraits<Stage>;
  const Stage& stage;

  bool operator()(char* p, const std::uint32_t* k, const std::uint32_t* grad, std::int64_t n) const {
    if (WholeTexels(p, k, grad, n)) return true;
#if defined(__SSE2__)
    // v may drift by a few 65536ths of a texel a pixel (the walk's steps are
    // rounded): the span then goes in runs of one row pair and weight.
    const auto dv = static_cast<std::int32_t>(grad[1]);
    if (dv < -kMaxDrift || dv > kMaxDrift) return false;
    Wide(p, k[0], grad[0], k[1], grad[1], n);
#else
    if (grad[1] != 0) return false;
    Narrow(p, k[0], grad[0], k[1], n);
#endif
    return true;
  }

  // A span whose every sample falls on a texel's centre, to within the
  // sixteenth of a texel the weights drop (a sprite at whole pixels, one
  // texel to a pixel, inside the texture): all the weight is on that texel,
  // so the pixel is the stage's for the texel itself, as a point sample
  // draws it. False, drawing nothing, for any other span.
  bool WholeTexels(char* p, const std::uint32_t* k, const std::uint32_t* grad, std::int64_t n) const {
    const std::uint32_t uu = k[0] - 0x8000u, vv = k[1] - 0x8000u;
    // The fraction's drift along the span: it must stay below one sixteenth.
    auto stays = [n](std::uint32_t low, std::int64_t drift) {
      const std::int64_t last = std::int64_t{low} + (n - 1) * drift;
      return low < 16 && last >= 0 && last < 16;
    };
    if (!stays(uu & 0xFFFFu, std::int64_t{static_cast<std::int32_t>(grad[0])} - 0x10000) ||
        !stays(vv & 0xFFFFu, static_cast<std::int32_t>(grad[1])))
      return false;
    const TexView& t = stage.tex;
    const int x0 = static_cast<std::int32_t>(uu) >> 16, y = static_cast<std::int32_t>(vv) >> 16;
    if (x0 < 0 || y < 0 || y >= t.height || x0 + n > t.width) return false;
    const int count = static_cast<int>(n);
    if constexpr (Traits::kTarget == kD3DTarget32 &&
                  (Traits::kBlend == kBlendOff || Traits::kBlend == kBlendNormal || Traits::kBlend == kBlendAdd)) {
      if (stage.textureOnly) {
        auto* dest = reinterpret_cast<std::uint32_t*>(p);
        if constexpr (Traits::kTexture == kD3DTex8888)
          CopyRow32<Traits::kBlend>(
              dest, reinterpret_cast<const std::uint32_t*>(t.bits + static_cast<std::ptrdiff_t>(y) * t.pitch) + x0,
              count);
        else
          CopyTexelRow32<Traits::kBlend, Traits::kTexture>(dest, t, x0, y, count);
        return true;
      }
    }
    for (int i = 0; i < count; ++i, p += Bytes) {
      const std::uint32_t c = Texel<Traits::kTexture>(t, x0 + i, y);
      stage.Textured(p, stage.ca, stage.cr, stage.cg, stage.cb, static_cast<int>(c >> 24) << 8,
                     static_cast<int>((c >> 16) & 255) << 8, static_cast<int>((c >> 8) & 255) << 8,
                     static_cast<int>(c & 255) << 8);
    }
    return true;
  }

  // The span pixel by pixel in 64-bit words, two channels to a word.
  void Narrow(char* p, std::uint32_t u, std::uint32_t du, std::uint32_t v, std::int64_t n) const {
    const TexView& t = stage.tex;
    const int maxX = t.width - 1;
    int ya, yb, fv;
    Rows(v, &ya, &yb, &fv);
    struct Column {
      std::uint64_t rb, ag;
    };
    const auto fv64 = static_cast<std::uint64_t>(fv);
    auto column = [&](int x) {
      const std::uint32_t top = Texel<Traits::kTexture>(t, x, ya), bottom = Texel<Traits::kTexture>(t, x, yb);
      return Column{SpreadRB(top) * (4096 - fv64) + SpreadRB(bottom) * fv64,
                    SpreadAG(top) * (4096 - fv64) + SpreadAG(bottom) * fv64};
    };
    constexpr std::uint64_t kRound = (std::uint64_t{1} << 15) | (std::uint64_t{1} << 47);
    bool held = false;
    int heldX = 0;
    Column left{}, right{};
    for (; n > 0; --n, p += Bytes, u += du) {
      const std::int32_t uu = static_cast<std::int32_t>(u) - 0x8000;
      const int x0 = uu >> 16;
      const std::uint64_t fu = (static_cast<std::uint32_t>(uu) >> 4) & 4095u;
      if (!held || x0 != heldX) {
        if (held && x0 == heldX + 1) {
          left = right;
        } else {
          left = column(std::clamp(x0, 0, maxX));
        }
        right = column(std::clamp(x0 + 1, 0, maxX));
        held = true;
        heldX = x0;
      }
      const std::uint64_t sumRB = left.rb * (4096 - fu) + right.rb * fu + kRound;
      const std::uint64_t sumAG = left.ag * (4096 - fu) + right.ag * fu + kRound;
      stage.Textured(p, stage.ca, stage.cr, stage.cg, stage.cb, static_cast<int>((sumAG >> 48) & 0xFFFFu),
                     static_cast<int>((sumRB >> 48) & 0xFFFFu), static_cast<int>((sumAG >> 16) & 0xFFFFu),
                     static_cast<int>((sumRB >> 16) & 0xFFFFu));
    }
  }

  // The two texture rows and the vertical weight at v.
  void Rows(std::uint32_t v, int* ya, int* yb, int* fv) const {
    const std::int32_t vv = static_cast<std::int32_t>(v) - 0x8000;
    const int y0 = vv >> 16;
    *fv = static_cast<int>((static_cast<std::uint32_t>(vv) >> 4) & 4095u);
    *ya = std::clamp(y0, 0, stage.tex.height - 1);
    *yb = std::clamp(y0 + 1, 0, stage.tex.height - 1);
  }

#if defined(__SSE2__)
  static constexpr int kMaxDrift = 16;                // steps of v taken in runs: a pixel or more each
  static constexpr int kChunk = 64;                   // pixels whose columns are made at once
  static constexpr int kMaxColumns = 2 * kChunk + 2;  // at most two texels a pixel
  // Pixels of a unit row drawn at once: with the texels read past them, a
  // whole number of the widening's runs of sixteen.
  static constexpr int kUnitChunk = 124;

  // The pixel's channels, b, g, r, in the low 16 bits of 32-bit lanes.
  static __m128i GetLanes(const char* q) {
    if constexpr (Traits::kTarget == kD3DTarget32) {
      std::uint32_t c;
      std::memcpy(&c, q, 4);
      const __m128i zero = _mm_setzero_si128();
      return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(c)), zero), zero);
    } else {
      int r, g, b;
      Stage::Read(q, &r, &g, &b);
      return _mm_setr_epi32(b, g, r, 0);
    }
  }

  // Writes 8-bit channels held as GetLanes gives them.
  static void PutLanes(char* q, __m128i c) {
    if constexpr (Traits::kTarget == kD3DTarget32) {
      const __m128i zero = _mm_setzero_si128();
      const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(c, zero), zero);
      const std::uint32_t out = static_cast<std::uint32_t>(_mm_cvtsi128_si32(bytes)) | 0xFF000000u;
      std::memcpy(q, &out, 4);
    } else {
      Stage::Write(q, _mm_extract_epi16(c, 4), _mm_extract_epi16(c, 2), _mm_extract_epi16(c, 0));
    }
  }

  // BlendChannel of the normal pair on three lanes (see BlendNormalLanes).
  static __m128i BlendLanes(__m128i source, __m128i dest, int alpha) {
    return BlendNormalLanes(source, dest, _mm_set1_epi32(alpha));
  }

  // Texels x to x + 3 of row y, 0xAARRGGBB each, as Texel gives them.
  [[gnu::always_inline]] inline __m128i Four(int x, int y) const {
    const BYTE* row = stage.tex.bits + static_cast<std::ptrdiff_t>(y) * stage.tex.pitch;
    if constexpr (Traits::kTexture == kD3DTex8888) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + static_cast<std::ptrdiff_t>(x) * 4));
    } else if constexpr (Traits::kTexture == kD3DTex565) {
      const __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + static_cast<std::ptrdiff_t>(x) * 2));
      Lanes565 gb, ar;
      Widen565Halves(std::bit_cast<Lanes565>(c), &gb, &ar);
      return _mm_unpacklo_epi16(std::bit_cast<__m128i>(gb), std::bit_cast<__m128i>(ar));
    } else {
      const TexView& t = stage.tex;
      return _mm_setr_epi32(static_cast<int>(Texel<Traits::kTexture>(t, x, y)),
                            static_cast<int>(Texel<Traits::kTexture>(t, x + 1, y)),
                            static_cast<int>(Texel<Traits::kTexture>(t, x + 2, y)),
                            static_cast<int>(Texel<Traits::kTexture>(t, x + 3, y)));
    }
  }

  static constexpr int kPad = 4;  // texels a unit row reads past its pixels

  // m pixels whose left texels are x0 onwards, one more at each pixel, all
  // in one pair of texture rows (see D3DDrawFilteredRow).
  void UnitRow(char* p, std::uint32_t u, std::uint32_t du, std::uint32_t v, std::uint32_t dv, int m, int x0) const {
    const TexView& t = stage.tex;
    int ya, yb, fv;
    Rows(v, &ya, &yb, &fv);
    D3DFilteredRow row;
    std::uint32_t top[kUnitChunk + kPad + 16], bottom[kUnitChunk + kPad + 16];
    const BYTE* upper = t.bits + static_cast<std::ptrdiff_t>(ya) * t.pitch;
    const BYTE* lower = t.bits + static_cast<std::ptrdiff_t>(yb) * t.pitch;
    const bool inside = x0 >= 0 && x0 + m + kPad <= t.width;
    if (Traits::kTexture == kD3DTex8888 && inside) {
      row.top = reinterpret_cast<const std::uint32_t*>(upper) + x0;
      row.bottom = reinterpret_cast<const std::uint32_t*>(lower) + x0;
    } else {
      if (Traits::kTexture == kD3DTex565 && inside) {
        // Whole runs of sixteen where the texture row has them.
        const int wanted = (m + kPad + 15) & ~15, count = x0 + wanted <= t.width ? wanted : m + kPad;
        D3DWidenRow565(reinterpret_cast<const std::uint16_t*>(upper) + x0, top, count);
        D3DWidenRow565(reinterpret_cast<const std::uint16_t*>(lower) + x0, bottom, count);
      } else {
        const int maxX = t.width - 1;
        for (int j = 0; j < m + kPad;) {
          const int x = x0 + j;
          if (x >= 0 && x + 3 <= maxX) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(top + j), Four(x, ya));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(bottom + j), Four(x, yb));
            j += 4;
            continue;
          }
          top[j] = Texel<Traits::kTexture>(t, std::clamp(x, 0, maxX), ya);
          bottom[j] = Texel<Traits::kTexture>(t, std::clamp(x, 0, maxX), yb);
          ++j;
        }
      }
      row.top = top;
      row.bottom = bottom;
    }
    row.dest = reinterpret_cast<std::uint32_t*>(p);
    row.count = m;
    row.u = u;
    row.du = du;
    row.v = v;
    row.dv = dv;
    row.colourAlpha = stage.ca >> 8;
    if (stage.textureOnly || stage.state.alpha == kD3DCombineTexture)
      row.alpha = kD3DRowAlphaTexel;
    else
      row.alpha = stage.state.alpha == kD3DCombineModulate ? kD3DRowAlphaModulate : kD3DRowAlphaColour;
    // Opaque texels at their own alpha blend to themselves.
    row.blend = Traits::kBlend == kBlendNormal && !(Traits::kTexture == kD3DTex565 && row.alpha == kD3DRowAlphaTexel);
    D3DDrawFilteredRow(row);
  }

  // How many of n pixels keep the first one's whole texel at v, stepping by
  // dv: the texture rows, given v's step, or, given u's step less one
  // texel, the columns one further at each pixel.
  static int SteadyRun(std::uint32_t v, std::int32_t dv, int n) {
    if (dv == 0) return n;
    const std::int32_t frac = (static_cast<std::int32_t>(v) - 0x8000) & 0xFFFF;
    const std::int32_t left = dv > 0 ? 0x10000 - frac : frac + 1;
    if (dv == 1 || dv == -1) return std::min(n, left);
    return static_cast<int>(std::min<std::int64_t>(n, (left + std::abs(dv) - 1) / std::abs(dv)));
  }

  // The span in 16-bit lanes. A column's weighted channel (at most 255 x
  // 4096) is split into its 4096s and the rest, each below 2^12, so that
  // the horizontal pass multiplies 16-bit numbers only: the sum is
  // 4096 x (the 4096s' weighted sum) + (the rests' weighted sum), the same
  // whole number as the 64-bit one, and below 2^32 with its rounding.
  void Wide(char* p, std::uint32_t u, std::uint32_t du, std::uint32_t v, std::uint32_t dv, std::int64_t n) const {
    const auto step = static_cast<std::int32_t>(du);
    if (step < -0x20000 || step > 0x20000) {  // columns far apart
      if (dv == 0) return Narrow(p, u, du, v, n);
      for (; n > 0; --n, p += Bytes, u += du, v += dv) Narrow(p, u, du, v, 1);
      return;
    }
    const TexView& t = stage.tex;
    const int maxX = t.width - 1;
    const __m128i zero = _mm_setzero_si128();
    const __m128i rest = _mm_set1_epi32(4095);
    // With no alpha these pairs leave the destination as it is (see Textured).
    const bool skipClear = (Traits::kBlend == kBlendNormal || Traits::kBlend == kBlendAdd) &&
                           (stage.textureOnly || stage.state.alpha != kD3DCombineDiffuse);
    // The colour the stage combines is the texel's own when the texel is
    // taken alone or modulated by white (times one is the identity in 8.8).
    const bool texelColour =
        !stage.flawed &&
        (stage.textureOnly || stage.state.colour == kD3DCombineTexture ||
         (stage.state.colour == kD3DCombineModulate && stage.cr == kFull && stage.cg == kFull && stage.cb == kFull));
    constexpr bool kAdded = Traits::kBlend == kBlendAdd;
    // A colour other than white modulating the texel: each channel's
    // product taken in the lanes, as the stage takes it.
    const bool tinted =
        !stage.flawed && !stage.textureOnly && !texelColour && stage.state.colour == kD3DCombineModulate;
    const bool lanes =
        (texelColour || tinted) && (Traits::kBlend == kBlendNormal || Traits::kBlend == kBlendOff || kAdded);
    const __m128i tint = _mm_setr_epi32(stage.cb, stage.cg, stage.cr, kFull);
    // Each pixel the texel's colour, unblended or (its alpha the texel's) where opaque.
    const bool copyPairs =
        lanes && !tinted && !kAdded &&
        (Traits::kBlend == kBlendOff || stage.textureOnly || stage.state.alpha == kD3DCombineTexture);
    // Rows at one texel per pixel go eight channels at a time where the CPU can.
    const bool unitRows = Traits::kTarget == kD3DTarget32 && lanes && !tinted && !kAdded && !stage.state.narrowLanes &&
                          step > 0x8000 && step < 0x18000 && D3DHasWideLanes();
    constexpr bool opaque = Traits::kTexture == kD3DTex565;
    __m128i columns[kMaxColumns + 4];
    while (n > 0) {
      if (unitRows) {
        // The pixels before v's texel row changes, or u's texel next
        // steps by other than one (the step is near one texel, not one).
        int m = SteadyRun(v, static_cast<std::int32_t>(dv), static_cast<int>(std::min<std::int64_t>(n, kUnitChunk)));
        m = SteadyRun(u, static_cast<std::int32_t>(du - 0x10000u), m);
        const int xFirst = (static_cast<std::int32_t>(u) - 0x8000) >> 16;
        // Texels read in place up to where the row must be clamped, the
        // few pixels after it copied apart.
        if (xFirst >= 0 && xFirst + m + kPad > stage.tex.width && stage.tex.width - kPad - xFirst >= 16)
          m = stage.tex.width - kPad - xFirst;
        const int xLast = (static_cast<std::int32_t>(u + static_cast<std::uint32_t>(m - 1) * du) - 0x8000) >> 16;
        if (xLast - xFirst == m - 1) {
          UnitRow(p, u, du, v, dv, m, xFirst);
          p += static_cast<std::ptrdiff_t>(m) * Bytes;
          u += static_cast<std::uint32_t>(m) * du;
          v += static_cast<std::uint32_t>(m) * dv;
          n -= m;
          continue;
        }
      }
      int m = static_cast<int>(std::min<std::int64_t>(n, kChunk));
      // The pixels before v's weight (its 65536ths over 16) next changes.
      const auto drift = static_cast<std::int32_t>(dv);
      if (drift != 0) {
        const std::int32_t vv = static_cast<std::int32_t>(v) - 0x8000;
        const std::int32_t left = drift > 0 ? 16 - (vv & 15) : (vv & 15) + 1;
        m = std::min(m, (left + std::abs(drift) - 1) / std::abs(drift));
      }
      int ya, yb, fv;
      Rows(v, &ya, &yb, &fv);
      const __m128i weightV = _mm_set1_epi32((4096 - fv) | fv << 16);
      const int xFirst = (static_cast<std::int32_t>(u) - 0x8000) >> 16;
      const int xLast = (static_cast<std::int32_t>(u + static_cast<std::uint32_t>(m - 1) * du) - 0x8000) >> 16;
      const int lo = std::min(xFirst, xLast), count = std::max(xFirst, xLast) - lo + 1;
      if (count > kMaxColumns - 1) {  // u wrapped within the chunk
        Narrow(p, u, du, v, m);
      } else {
        // Column j is texel column lo + j (clamped): its channels' weighted
        // sums, each split into its 4096s, then the rest.
        auto split = [&](__m128i pair) {
          const __m128i sum = _mm_madd_epi16(pair, weightV);
          return _mm_packs_epi32(_mm_srli_epi32(sum, 12), _mm_and_si128(sum, rest));
        };
        for (int j = 0; j <= count;) {
          const int x = lo + j;
          if (x >= 0 && x + 3 <= maxX) {  // four columns at once
            const __m128i top = Four(x, ya), bottom = Four(x, yb);
            const __m128i topLow = _mm_unpacklo_epi8(top, zero), bottomLow = _mm_unpacklo_epi8(bottom, zero);
            const __m128i topHigh = _mm_unpackhi_epi8(top, zero), bottomHigh = _mm_unpackhi_epi8(bottom, zero);
            columns[j] = split(_mm_unpacklo_epi16(topLow, bottomLow));
            columns[j + 1] = split(_mm_unpackhi_epi16(topLow, bottomLow));
            columns[j + 2] = split(_mm_unpacklo_epi16(topHigh, bottomHigh));
            columns[j + 3] = split(_mm_unpackhi_epi16(topHigh, bottomHigh));
            j += 4;
            continue;
          }
          const int xc = std::clamp(x, 0, maxX);
          const __m128i top =
              _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(Texel<Traits::kTexture>(t, xc, ya))), zero);
          const __m128i bottom =
              _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(Texel<Traits::kTexture>(t, xc, yb))), zero);
          columns[j++] = split(_mm_unpacklo_epi16(top, bottom));
        }
        // The sample at u (8.8 in the low half of 32-bit lanes: b, g, r, a).
        auto sample = [&](std::uint32_t at) {
          const std::int32_t uu = static_cast<std::int32_t>(at) - 0x8000;
          const int j = (uu >> 16) - lo;
          const int fu = static_cast<int>((static_cast<std::uint32_t>(uu) >> 4) & 4095u);
          const __m128i weightU = _mm_set1_epi32((4096 - fu) | fu << 16);
          // The two columns channel by channel: their 4096s, then their rests.
          const __m128i left = columns[j], right = columns[j + 1];
          const __m128i sum =
              _mm_add_epi32(_mm_slli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(left, right), weightU), 12),
                            _mm_madd_epi16(_mm_unpackhi_epi16(left, right), weightU));
          return _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(0x8000)), 16);
        };
        char* q = p;
        std::uint32_t w = u;
        int i = 0;
        if constexpr (Traits::kTarget == kD3DTarget32) {
          // Two pixels at a time while both are the texel itself.
          if (copyPairs) {
            for (; i + 1 < m; i += 2, q += 2 * Bytes, w += 2 * du) {
              const __m128i first = sample(w), second = sample(w + du);
              if (Traits::kBlend != kBlendOff && !opaque &&
                  (_mm_extract_epi16(first, 6) != kFull || _mm_extract_epi16(second, 6) != kFull))
                break;
              const __m128i round = _mm_set1_epi32(128);
              const __m128i both = _mm_packs_epi32(_mm_srli_epi32(_mm_add_epi32(first, round), 8),
                                                   _mm_srli_epi32(_mm_add_epi32(second, round), 8));
              _mm_storel_epi64(
                  reinterpret_cast<__m128i*>(q),
                  _mm_or_si128(_mm_packus_epi16(both, zero), _mm_set1_epi32(static_cast<int>(0xFF000000u))));
            }
          }
        }
        for (; i < m; ++i, q += Bytes, w += du) {
          __m128i texel = sample(w);
          const int ta = _mm_extract_epi16(texel, 6);
          if (skipClear && ta == 0) continue;
          if (lanes) {
            int alpha = ta;  // the stage's combined alpha
            if (!stage.textureOnly) {
              if (stage.state.alpha == kD3DCombineModulate)
                alpha = Mul88(ta, stage.ca);
              else if (stage.state.alpha == kD3DCombineDiffuse)
                alpha = stage.ca;
            }
            if (Traits::kBlend != kBlendOff && alpha == 0) continue;
            if (tinted) texel = Mul88Lanes(texel, tint);
            if constexpr (kAdded) {
              // The destination plus the source's share, at most 255.
              PutLanes(q, _mm_min_epi16(_mm_add_epi32(GetLanes(q), AddShareLanes(texel, _mm_set1_epi32(alpha))),
                                        _mm_set1_epi32(255)));
            } else if (Traits::kBlend == kBlendOff || alpha == kFull) {
              PutLanes(q, _mm_srli_epi32(_mm_add_epi32(texel, _mm_set1_epi32(128)), 8));
            } else {
              PutLanes(q, BlendLanes(texel, GetLanes(q), alpha));
            }
            continue;
          }
          stage.Textured(q, stage.ca, stage.cr, stage.cg, stage.cb, ta, _mm_extract_epi16(texel, 4),
                         _mm_extract_epi16(texel, 2), _mm_extract_epi16(texel, 0));
        }
      }
      p += static_cast<std::ptrdiff_t>(m) * Bytes;
      u += static_cast<std::uint32_t>(m) * du;
      v += static_cast<std::uint32_t>(m) * dv;
      n -= m;
    }
  }
#endif
};

}  // namespace D3DRasterInternal
