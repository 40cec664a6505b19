#pragma once
// How each destination layout stores, blends and composites a pixel. A target
// is the only thing that differs between the members of two layouts with the
// same flags; the members are generated from TriangleMembers.h over these.
//
// All arithmetic is unsigned 32-bit, shifts are logical and colour products
// divide by 256 (a shift), so a factor of 255 leaves a channel one step lower.

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Vireo::TrianglePixel {

using u32 = std::uint32_t;

// Red and blue scaled in one product, green in another: each channel becomes
// (channel * factor) >> 8.
[[gnu::always_inline]] inline u32 Scale(u32 rgb, u32 factor) {
  return ((((rgb & 0xFF00FFu) * factor) >> 8) & 0xFF00FFu) | ((((rgb & 0xFF00u) * factor) >> 8) & 0xFF00u);
}

// Each channel times its own factor, >> 8.
[[gnu::always_inline]] inline u32 Modulate(u32 rgb, u32 r, u32 g, u32 b) {
  return ((((rgb & 0xFF0000u) * r) >> 8) & 0xFF0000u) | ((((rgb & 0xFF00u) * g) >> 8) & 0xFF00u) |
         ((((rgb & 0xFFu) * b) >> 8) & 0xFFu);
}

// The integer channels of interpolated 16.16 colours as one 0x00RRGGBB word.
[[gnu::always_inline]] inline u32 ChannelWord(u32 r16, u32 g16, u32 b16) {
  return (r16 & 0xFF0000u) | ((g16 >> 8) & 0xFF00u) | ((b16 >> 16) & 0xFFu);
}

// Exact division by 1..256 for numerators below 2^17: (n * r[d]) >> 32 with
// r[d] = ceil(2^32 / d); the rounding error stays below 1/d.
struct DivisionTable {
  std::uint64_t r[257];
  constexpr DivisionTable() : r() {
    for (u32 d = 1; d <= 256; ++d) r[d] = ((std::uint64_t{1} << 32) + d - 1) / d;
  }
};
inline constexpr DivisionTable kDivision{};

// 32-bit destination whose alpha takes part ("over" with destination alpha).
struct TargetA8R8G8B8 {
  using Pixel = std::uint32_t;
  static constexpr const char* kName = "A8R8G8B8";

  [[gnu::always_inline]] static void Opaque(Pixel* p, u32 rgb) { *p = 0xFF000000u | rgb; }

  // sr, sg, sb: the source channels; their terms are S = 256 * channel.
  [[gnu::always_inline]] static void Composite(Pixel* p, u32 sr, u32 sg, u32 sb, u32 a) {
    const u32 d = *p;
    const u32 da = d >> 24;
    const u32 outA = 256u - (((256u - a) * (256u - da)) >> 8);
    if (outA == 0) return;  // transparent over transparent: nothing to show
    const u32 keep = 256u - a;
#if defined(__SSE2__)
    // The three channels at once: N = keep * ((dc * da) >> 8) + 256 * s as
    // one pmaddwd of (keep, 256) with (dc * da >> 8, s), all below 2^15;
    // the single-precision quotient of N < 2^17 by outA <= 256 truncates to
    // the exact integer quotient (it lies at least 1/256 below the next
    // integer, far more than the rounding error).
    const __m128i zero = _mm_setzero_si128();
    const __m128i dest = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(d)), zero);  // b g r a
    const __m128i scaled = _mm_srli_epi16(_mm_mullo_epi16(dest, _mm_set1_epi16(static_cast<short>(da))), 8);
    const __m128i source =
        _mm_set_epi16(0, 0, 0, 0, 0, static_cast<short>(sr), static_cast<short>(sg), static_cast<short>(sb));
    const __m128i pairs = _mm_unpacklo_epi16(scaled, source);  // (db, sb) (dg, sg) (dr, sr) (da', 0)
    const __m128i n = _mm_madd_epi16(pairs, _mm_set1_epi32(static_cast<int>(keep | (256u << 16))));
    const __m128 q = _mm_div_ps(_mm_cvtepi32_ps(n), _mm_set1_ps(static_cast<float>(outA)));
    __m128i channels = _mm_cvttps_epi32(q);
    channels = _mm_and_si128(_mm_packs_epi32(channels, channels), _mm_set1_epi16(0xFF));
    const u32 rgb = static_cast<u32>(_mm_cvtsi128_si32(_mm_packus_epi16(channels, channels))) & 0xFFFFFFu;
    *p = ((outA - 1u) << 24) | rgb;
#else
    const std::uint64_t r = kDivision.r[outA];
    auto channel = [&](u32 dc, u32 s) {
      const u32 n = keep * ((dc * da) >> 8) + 256u * s;
      return static_cast<u32>((n * r) >> 32) & 0xFFu;
    };
    *p = ((outA - 1u) << 24) | (channel((d >> 16) & 0xFFu, sr) << 16) | (channel((d >> 8) & 0xFFu, sg) << 8) |
         channel(d & 0xFFu, sb);
#endif
  }

  // Straight source: S = 256 * ((c * a) >> 8); premultiplied: S = 256 * c.
  template <bool Premultiplied>
  [[gnu::always_inline]] static void Blend(Pixel* p, u32 rgb, u32 a) {
    const u32 src = Premultiplied ? rgb : Scale(rgb, a);
    Composite(p, (src >> 16) & 0xFFu, (src >> 8) & 0xFFu, src & 0xFFu, a);
  }

  // Untextured: the source terms keep what the packed products leave of the
  // 16.16 fractions (red 8 fraction bits ... blue none).
  [[gnu::always_inline]] static void VertexColour(Pixel* p, u32 A, u32 R, u32 G, u32 B) {
    if (A > 0xF00000u) {
      Opaque(p, ChannelWord(R, G, B));
    } else if (A > 0x80000u) {
      const u32 a = A >> 16;
      // Masked to 8 bits: only a sliver too thin for its gradients gets
      // values past 255.99, and its shading is not defined anyway.
      Composite(p, (R * a) >> 24, (((G >> 8) * a) >> 16) & 0xFFu, (((B >> 16) * a) >> 8) & 0xFFu, a);
    }
  }
};

// 32-bit destination without alpha: the top byte is written 0xFF, never read.
struct TargetX8R8G8B8 {
  using Pixel = std::uint32_t;
  static constexpr const char* kName = "X8R8G8B8";

  [[gnu::always_inline]] static void Opaque(Pixel* p, u32 rgb) { *p = rgb | 0xFF000000u; }

  // Source and destination terms add without carries: no channel sum exceeds 255.
  template <bool Premultiplied>
  [[gnu::always_inline]] static void Blend(Pixel* p, u32 rgb, u32 a) {
    const u32 src = Premultiplied ? rgb : Scale(rgb, a);
    *p = (src + Scale(*p, 255u - a)) | 0xFF000000u;
  }

  [[gnu::always_inline]] static void VertexColour(Pixel* p, u32 A, u32 R, u32 G, u32 B) {
    if (A > 0xF00000u) {
      Opaque(p, ChannelWord(R, G, B));
    } else if (A > 0x80000u) {
      const u32 a = A >> 16;
      const u32 s =
          (((((R & 0xFF0000u) | (B >> 16)) * a) >> 8) & 0xFF00FFu) | ((((G & 0xFF0000u) * a) >> 16) & 0xFF00u);
      *p = (s + Scale(*p, 255u - a)) | 0xFF000000u;
    }
  }
};

// 16-bit destinations; 5-6-5 and 5-5-5 differ only in these constants.
template <int RedShift, u32 RedMask, int GreenShift, u32 GreenMask, u32 RedBlueMask>
struct Target16 {
  using Pixel = std::uint16_t;

  // Top bits of each channel; in 5-5-5 bit 15 stays 0.
  [[gnu::always_inline]] static u32 Pack(u32 c) {
    return ((c >> RedShift) & RedMask) | ((c >> GreenShift) & GreenMask) | ((c >> 3) & 0x1Fu);
  }

  // Each destination field times (255 - a) >> 3, >> 5, in its own width.
  [[gnu::always_inline]] static u32 ScaleDest(u32 d, u32 a) {
    const u32 f = (255u - a) >> 3;
    return ((((d & RedBlueMask) * f) >> 5) & RedBlueMask) | ((((d & GreenMask) * f) >> 5) & GreenMask);
  }

  [[gnu::always_inline]] static void Opaque(Pixel* p, u32 rgb) { *p = static_cast<Pixel>(Pack(rgb)); }

  // The packed fields add without carries for every a up to 255.
  template <bool Premultiplied>
  [[gnu::always_inline]] static void Blend(Pixel* p, u32 rgb, u32 a) {
    const u32 src = Pack(Premultiplied ? rgb : Scale(rgb, a));
    *p = static_cast<Pixel>(src + ScaleDest(*p, a));
  }

  [[gnu::always_inline]] static void VertexColour(Pixel* p, u32 A, u32 R, u32 G, u32 B) {
    if (A > 0xF00000u) {
      Opaque(p, ChannelWord(R, G, B));
    } else if (A > 0x80000u) {
      const u32 a = A >> 16;
      const u32 rb = ((((R & 0xFF0000u) | (B >> 16)) * a) >> 8) & 0xFF00FFu;
      const u32 gg = (((G & 0xFF0000u) * a) >> 16) & 0xFF00u;
      *p = static_cast<Pixel>(Pack(rb | gg) + ScaleDest(*p, a));
    }
  }
};

struct TargetR5G6B5 : Target16<8, 0xF800u, 5, 0x7E0u, 0xF81Fu> {
  static constexpr const char* kName = "R5G6B5";
};
struct TargetX1R5G5B5 : Target16<9, 0x7C00u, 6, 0x3E0u, 0x7C1Fu> {
  static constexpr const char* kName = "X1R5G5B5";
};

}  // namespace Vireo::TrianglePixel
