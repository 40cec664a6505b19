#pragma once
// Internal to platform/d3d (not installed).
// The span paths of untextured triangles in one colour: a plain fill where
// the colour covers what is under it, table look-ups where it is blended.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/d3d/D3DFillRow.h"
#include "platform/d3d/D3DRasterLanes.h"
#include "platform/d3d/D3DRasterStage.h"

namespace D3DRasterInternal {

// A span of an untextured triangle in one colour that covers what is under
// it (unblended, or opaque with the normal pair): every pixel is the
// stage's write of that colour.
template <class Stage, int Bytes>
struct FillSpan {
  char pixel[Bytes];

  explicit FillSpan(const Stage& stage) {
    Stage::Write(pixel, (stage.cr + 128) >> 8, (stage.cg + 128) >> 8, (stage.cb + 128) >> 8);
  }

  bool operator()(char* p, const std::uint32_t*, const std::uint32_t*, std::int64_t n) const {
    if constexpr (Bytes == 4) {
      std::uint32_t c;
      std::memcpy(&c, pixel, 4);
      std::fill_n(reinterpret_cast<std::uint32_t*>(p), n, c);
    } else {
      std::uint16_t c;
      std::memcpy(&c, pixel, 2);
      std::fill_n(reinterpret_cast<std::uint16_t*>(p), n, c);
    }
    return true;
  }
};

// A span of an untextured triangle in one colour that is blended into what
// is under it (a translucent shade): the source and the factors are the
// same at every pixel, so each destination channel's result is one of 256
// (or 32 or 64 for a 16-bit target), taken from tables made once with the
// stage's own read, blend and write.
template <class Stage, int Bytes>
struct BlendFillSpan {
  using Traits = StageTraits<Stage>;
  using Pixel = std::conditional_t<Bytes == 4, std::uint32_t, std::uint16_t>;
  // Where each channel sits in the target's pixel.
  static constexpr int kShift[3] = {Traits::kTarget == kD3DTarget32 ? 16 : (Traits::kTarget == kD3DTarget565 ? 11 : 10),
                                    Traits::kTarget == kD3DTarget32 ? 8 : 5, 0};
  static constexpr int kBits[3] = {Traits::kTarget == kD3DTarget32 ? 8 : 5,
                                   Traits::kTarget == kD3DTarget32 ? 8 : (Traits::kTarget == kD3DTarget565 ? 6 : 5),
                                   Traits::kTarget == kD3DTarget32 ? 8 : 5};
  Pixel table[3][256] = {};
  Pixel fixed = 0;    // the bits the stage's write sets whatever the colour (a 32-bit pixel's alpha)
  bool none = false;  // no alpha with a pair that then leaves the destination as it is

  explicit BlendFillSpan(const Stage& stage) {
    none = (Traits::kBlend == kBlendNormal || Traits::kBlend == kBlendAdd) && stage.ca == 0;
    char out[Bytes];
    Stage::Write(out, 0, 0, 0);
    std::memcpy(&fixed, out, Bytes);
    const int source[3] = {stage.cr, stage.cg, stage.cb};
    for (int c = 0; c < 3; ++c) {
      const Pixel mask = static_cast<Pixel>(((1u << kBits[c]) - 1) << kShift[c]);
      for (int f = 0; f < (1 << kBits[c]); ++f) {
        const auto in = static_cast<Pixel>(f << kShift[c]);
        int d[3];
        Stage::Read(reinterpret_cast<const char*>(&in), &d[0], &d[1], &d[2]);
        int v[3] = {0, 0, 0};
        v[c] = std::min(stage.BlendChannel(source[c], d[c], stage.ca), 255);
        Stage::Write(out, v[0], v[1], v[2]);
        Pixel written;
        std::memcpy(&written, out, Bytes);
        table[c][f] = static_cast<Pixel>(written & mask);
      }
    }
#if defined(__SSE2__)
    MakeLanes(stage);
#endif
  }

  bool operator()(char* p, const std::uint32_t*, const std::uint32_t*, std::int64_t n) const {
    if (none) return true;
#if defined(__SSE2__)
    if constexpr (kLanes) Fours(p, n);
#endif
    for (; n > 0; --n, p += Bytes) {
      Pixel d;
      std::memcpy(&d, p, Bytes);
      const Pixel out = static_cast<Pixel>(fixed | table[0][(d >> kShift[0]) & ((1u << kBits[0]) - 1)] |
                                           table[1][(d >> kShift[1]) & ((1u << kBits[1]) - 1)] |
                                           table[2][d & ((1u << kBits[2]) - 1)]);
      std::memcpy(p, &out, Bytes);
    }
    return true;
  }

#if defined(__SSE2__)
  // Four 32-bit pixels at a time for the pairs whose result is a plain
  // function of the destination channel, two pixels' channels to a register
  // in 16-bit lanes. The added pairs give the destination plus the table's
  // share at 0, held at 255 (a saturating add). For the normal pair the
  // colour and its alpha a are whole 8-bit values (8.8 with nothing below
  // the point), so BlendChannel's sum over 65536 is destination x (255 - a)
  // + source x a + 127 with nothing lost, below 65536, then divided by 255.
  void Fours(char*& p, std::int64_t& n) const {
    const __m128i zero = _mm_setzero_si128(), alpha = _mm_set1_epi32(static_cast<int>(fixed));
    if constexpr (Traits::kBlend == kBlendNormal) {
      if (wide) {
        // Eights in the wider lanes where the CPU has them, the rest below.
        D3DFillRow row = wideRow;
        row.dest = reinterpret_cast<std::uint32_t*>(p);
        row.count = n;
        const std::int64_t drawn = D3DDrawFillRow(row);
        p += drawn * 4;
        n -= drawn;
      }
      auto blend = [&](__m128i d) { return Words::Fill<Lanes128>(d, factor, constant); };
      for (; n >= 4; n -= 4, p += 16) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i out = _mm_packus_epi16(blend(_mm_unpacklo_epi8(d, zero)), blend(_mm_unpackhi_epi8(d, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(out, alpha));
      }
    } else {
      for (; n >= 4; n -= 4, p += 16) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(_mm_adds_epu8(d, share), alpha));
      }
    }
  }

  static constexpr bool kLanes =
      Traits::kTarget == kD3DTarget32 &&
      (Traits::kBlend == kBlendNormal || Traits::kBlend == kBlendAdd || Traits::kBlend == kBlendOneOne);
  // The added pairs' shares, bytes in place; the normal pair's destination
  // factor 255 - a and constant source x a + 127, b, g, r lanes of two
  // pixels (alpha lanes 0).
  __m128i share = _mm_setzero_si128(), factor = _mm_setzero_si128(), constant = _mm_setzero_si128();
  bool wide = false;   // the normal pair's eights go to D3DDrawFillRow
  D3DFillRow wideRow;  // its colour

  void MakeLanes(const Stage& stage) {
    if constexpr (kLanes) {
      if constexpr (Traits::kBlend == kBlendNormal) {
        const int a = stage.ca >> 8;
        const auto f = static_cast<short>(255 - a);
        auto term = [&](int source) { return static_cast<short>((source >> 8) * a + 127); };
        const short b = term(stage.cb), g = term(stage.cg), r = term(stage.cr);
        factor = _mm_setr_epi16(f, f, f, 0, f, f, f, 0);
        constant = _mm_setr_epi16(b, g, r, 0, b, g, r, 0);
        wide = !stage.state.narrowLanes;
        wideRow.alpha = a;
        wideRow.red = stage.cr >> 8;
        wideRow.green = stage.cg >> 8;
        wideRow.blue = stage.cb >> 8;
      } else {
        share = _mm_set1_epi32(static_cast<int>((table[0][0] | table[1][0] | table[2][0]) & 0x00FFFFFFu));
      }
    }
  }
#endif
};

}  // namespace D3DRasterInternal
