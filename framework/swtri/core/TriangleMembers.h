#pragma once
// The rasteriser members, generated: one template over the table flags and
// the destination target, with `if constexpr` so that no pixel loop tests a
// flag. Every member is the one walk (TriangleWalk.h) with a pixel operation:
//
//   sample (nearest or bilinear) -> skip when the texel's own alpha <= 8
//   (blend members only) -> modulate by the colour, the vertex colours or the
//   vertex colours scaled once by the colour -> alpha >= 240 stores opaque,
//   anything else blends.
//
// Each destination layout's .cpp instantiates its 32 entries through
// MakeFormatMembers; the table copies them.

#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "framework/swtri/core/BilinearRowAvx2.h"
#include "framework/swtri/core/TexelSampling.h"
#include "framework/swtri/core/TexelSamplingWide.h"
#include "framework/swtri/core/TrianglePixelTargets.h"
#include "framework/swtri/core/TriangleRaster.h"
#include "framework/swtri/core/TriangleWalk.h"

namespace Vireo::TriangleMembers {

using TrianglePixel::u32;

// Interpolated colours a little below zero (the walk rounds toward minus
// infinity) read as 0, not as huge unsigned factors.
[[gnu::always_inline]] inline u32 NonNegative(u32 value) {
  const auto s = static_cast<std::int32_t>(value);
  return s < 0 ? 0u : value;
}

// Draws nothing: untextured triangles without vertex colours. One instance
// for the 32-bit layouts, one for the 16-bit ones.
template <bool Wide>
void DrawNothing(const TriangleSetupVertex*, void*, std::int32_t, const TriangleTexture*, const TriangleColor*) {}

#if VIREO_SWTRI_WIDE
// 0, 1, 2 and 3 steps in the lanes, wrapping as the walk's additions do.
[[gnu::always_inline]] inline __m128i StepLanes(u32 step) {
  return _mm_set_epi32(static_cast<int>(3u * step), static_cast<int>(2u * step), static_cast<int>(step), 0);
}

// A bilinear span that moves one whole texel per pixel along a row with both
// fractions 0 (or 1, which weighs the same) samples every pixel at a texel
// centre: each sample is that one texel, premultiplied, and the block's other
// three texels weigh nothing. Returns the span's first texel when all n lie
// inside the texture with no wrap of the coordinate or of the index, else null.
[[gnu::always_inline]] inline const u32* CentreRow(const TriangleTexture& tex, u32 u, u32 v, u32 du, u32 dv,
                                                   std::int64_t n) {
  if (du != 0x10000u || dv != 0u) return nullptr;
  const auto pu = static_cast<std::int32_t>(u - 0x8000u);
  const auto pv = static_cast<std::int32_t>(v - 0x8000u);
  if (((pu | pv) & 0xFFFE) != 0) return nullptr;
  if (std::int64_t{pu} + (n - 1) * 0x10000 > std::int64_t{0x7FFFFFFF}) return nullptr;  // the whole part would wrap
  const std::uint64_t base =
      std::uint64_t{static_cast<u32>(static_cast<u32>(pv >> 16) * tex.width + static_cast<u32>(pu >> 16))};
  if (base + static_cast<std::uint64_t>(n) > tex.texelCount) return nullptr;
  return tex.bits + base;
}

// The blend of four unmodulated bilinear pixels on a 32-bit layout.
template <class Target, class V>
constexpr auto kBlendLanes = std::is_same_v<Target, TrianglePixel::TargetA8R8G8B8> ? &BilinearLanes::BlendA8R8G8B8<V>
                                                                                   : &BilinearLanes::BlendX8R8G8B8<V>;
#endif

template <class Target, unsigned Flags>
void Member(const TriangleSetupVertex* vertices, void* destBits, std::int32_t pitch, const TriangleTexture* texture,
            const TriangleColor* colour) {
  using Pixel = typename Target::Pixel;
  constexpr bool kTextured = Flags & kTriFlagTextured;
  constexpr bool kBlend = Flags & kTriFlagBlend;
  constexpr bool kVertexColours = Flags & kTriFlagVertexColours;
  constexpr bool kColour = Flags & kTriFlagColour;
  constexpr bool kBilinear = Flags & kTriFlagBilinear;
  constexpr int kBytes = sizeof(Pixel);
  static_assert(kTextured || kVertexColours, "untextured members without vertex colours draw nothing");

  // Vertex colours under the draw colour: scaled once per triangle, on copies.
  TriangleSetupVertex scaled[3];
  if constexpr (kVertexColours && kColour) {
    for (int i = 0; i < 3; ++i) {
      scaled[i] = vertices[i];
      scaled[i].alpha = static_cast<std::int32_t>((static_cast<u32>(vertices[i].alpha) * colour->alpha) >> 8);
      scaled[i].red = static_cast<std::int32_t>((static_cast<u32>(vertices[i].red) * colour->red) >> 8);
      scaled[i].green = static_cast<std::int32_t>((static_cast<u32>(vertices[i].green) * colour->green) >> 8);
      scaled[i].blue = static_cast<std::int32_t>((static_cast<u32>(vertices[i].blue) * colour->blue) >> 8);
    }
    vertices = scaled;
  }

  if constexpr (!kTextured) {
    TriangleWalk::Walk<TriangleWalk::kFieldAlpha, 4, kBytes>(vertices, destBits, pitch, [](char* p, const u32* k) {
      Target::VertexColour(reinterpret_cast<Pixel*>(p), NonNegative(k[0]), NonNegative(k[1]), NonNegative(k[2]),
                           NonNegative(k[3]));
    });
  } else {
    constexpr int kFirst = kVertexColours ? TriangleWalk::kFieldAlpha : TriangleWalk::kFieldU;
    constexpr int kCount = kVertexColours ? 6 : 2;
    constexpr bool kModulated = kVertexColours || kColour;
    const TriangleTexture tex = *texture;
    const TriangleColor col = *colour;
    // Everything after the fetch, for one pixel and its sample.
    const auto shade = [&](char* p, u32 sample, const u32* k) {
      const u32 ta = kBlend ? sample >> 24 : 255u;
      if (kBlend && ta <= 8u) return;
      u32 rgb = sample & 0xFFFFFFu;
      u32 a = ta;
      if constexpr (kModulated) {
        u32 ma, mr, mg, mb;
        if constexpr (kVertexColours) {
          ma = NonNegative(k[0]) >> 16;
          mr = NonNegative(k[1]) >> 16;
          mg = NonNegative(k[2]) >> 16;
          mb = NonNegative(k[3]) >> 16;
        } else {
          ma = col.alpha;
          mr = col.red;
          mg = col.green;
          mb = col.blue;
        }
        a = (ta * ma) >> 8;
        rgb = TrianglePixel::Modulate(rgb, mr, mg, mb);
        // A premultiplied sample stays premultiplied by the new alpha.
        if constexpr (kBilinear) rgb = TrianglePixel::Modulate(rgb, ma, ma, ma);
      }
      Pixel* pixel = reinterpret_cast<Pixel*>(p);
      if (a >= 240u) {
        Target::Opaque(pixel, rgb);
      } else {
        Target::template Blend<kBilinear>(pixel, rgb, a);
      }
    };
    const auto op = [&](char* p, const u32* k) {
      const u32 u = k[kCount - 2];
      const u32 v = k[kCount - 1];
      shade(p, kBilinear ? TexelSampling::FetchBilinear(tex, u, v) : TexelSampling::FetchNearest(tex, u, v), k);
    };
#if VIREO_SWTRI_WIDE
    if constexpr (kBilinear) {
      // Four pixels of a span at a time (eight with AVX2 on the 32-bit
      // layouts without modulation, along a texel row): their samples in one
      // vector, then, for those layouts, their stores in another; the last
      // pixels and every other member's stores go through shade one by one.
      const auto group = [&](char* p, __m128i samples, u32* k, const u32* grad) {
        if constexpr (kBytes == 4 && !kModulated) {
          using V = BilinearLanes::LanesSse2;
          BilinearLanes::ShadeSamples<V, kBlend, kBlendLanes<Target, V>>(p, samples);
          for (int i = 0; i < kCount; ++i) k[i] += 4u * grad[i];
        } else {
          alignas(16) u32 sample[4];
          _mm_store_si128(reinterpret_cast<__m128i*>(sample), samples);
          for (int j = 0; j < 4; ++j, p += kBytes) {
            shade(p, sample[j], k);
            for (int i = 0; i < kCount; ++i) k[i] += grad[i];
          }
        }
      };
      const auto span = [&](char* p, const u32* start, const u32* grad, std::int64_t n) {
        u32 k[kCount];
        for (int i = 0; i < kCount; ++i) k[i] = start[i];
        u32& u = k[kCount - 2];
        u32& v = k[kCount - 1];
        const u32 du = grad[kCount - 2], dv = grad[kCount - 1];
        if (const u32* texels = CentreRow(tex, u, v, du, dv, n)) {
          if constexpr (kBytes == 4 && !kModulated) {
            if (BilinearRowAvx2::Enabled()) {
              const std::int64_t drawn = BilinearRowAvx2::DrawCentres<Target, kBlend>(p, texels, n);
              p += drawn * kBytes;
              n -= drawn;
              texels += drawn;
              for (int i = 0; i < kCount; ++i) k[i] += static_cast<u32>(drawn) * grad[i];
            }
          }
          for (; n >= 4; n -= 4, p += 4 * kBytes, texels += 4) group(p, TexelSampling::FetchCentres4(texels), k, grad);
        } else if (dv == 0) {
          if constexpr (kBytes == 4 && !kModulated) {
            if (BilinearRowAvx2::Enabled()) {
              const std::int64_t drawn = BilinearRowAvx2::DrawRow<Target, kBlend>(p, tex, u, v, du, n);
              p += drawn * kBytes;
              n -= drawn;
              for (int i = 0; i < kCount; ++i) k[i] += static_cast<u32>(drawn) * grad[i];
            }
          }
          const TexelSampling::BilinearRow row = TexelSampling::RowOf(tex, v);
          __m128i u4 = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(u)), StepLanes(du));
          const __m128i du4 = _mm_set1_epi32(static_cast<int>(4u * du));
          for (; n >= 4; n -= 4, p += 4 * kBytes) {
            group(p, TexelSampling::FetchBilinearRow4(tex, row, u4), k, grad);
            u4 = _mm_add_epi32(u4, du4);
          }
        } else {
          __m128i u4 = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(u)), StepLanes(du));
          __m128i v4 = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(v)), StepLanes(dv));
          const __m128i du4 = _mm_set1_epi32(static_cast<int>(4u * du));
          const __m128i dv4 = _mm_set1_epi32(static_cast<int>(4u * dv));
          for (; n >= 4; n -= 4, p += 4 * kBytes) {
            group(p, TexelSampling::FetchBilinear4(tex, u4, v4), k, grad);
            u4 = _mm_add_epi32(u4, du4);
            v4 = _mm_add_epi32(v4, dv4);
          }
        }
        for (; n > 0; --n, p += kBytes) {
          op(p, k);
          for (int i = 0; i < kCount; ++i) k[i] += grad[i];
        }
        return true;
      };
      TriangleWalk::WalkSpans<kFirst, kCount, kBytes>(vertices, destBits, pitch, op, span);
    } else
#endif
        if constexpr (!kBilinear && !kVertexColours && !kBlend) {
      // A span along a texel row (an unrotated quad): when every texel it
      // reaches lies inside the texture, the fetch needs no index check and
      // no row product per pixel. Only for the members that store without
      // blending: in the others the blend is the cost, and the second loop
      // slowed their rotated spans down.
      const auto span = [&](char* p, const u32* k, const u32* grad, std::int64_t n) {
        if (grad[1] != 0) return false;
        const std::int64_t first = k[0];
        const std::int64_t last = first + (n - 1) * static_cast<std::int32_t>(grad[0]);
        if (last < 0 || last > std::int64_t{0xFFFFFFFF}) return false;  // u would wrap
        const std::uint64_t row = std::uint64_t{k[1] >> 16} * tex.width;
        if (row + (static_cast<std::uint64_t>(first > last ? first : last) >> 16) >= tex.texelCount) return false;
        const u32* texels = tex.bits + row;
        u32 u = k[0];
#pragma GCC unroll 4
        for (; n > 0; --n, p += kBytes, u += grad[0]) shade(p, texels[u >> 16], k);
        return true;
      };
      TriangleWalk::WalkSpans<kFirst, kCount, kBytes>(vertices, destBits, pitch, op, span);
    } else {
      TriangleWalk::Walk<kFirst, kCount, kBytes>(vertices, destBits, pitch, op);
    }
  }
}

// Which member serves a table index: the untextured members ignore the blend
// and bilinear bits, and the plain textured copies (nearest and bilinear) are
// shared by both 32-bit layouts.
enum class Family { None32, None16, Any32, Layout };

struct MemberKey {
  Family family;
  unsigned flags;
};

constexpr MemberKey KeyOf(int index) {
  const int format = index >> 5;
  unsigned flags = static_cast<unsigned>(index) & 31u;
  const bool wide = format < 2;
  if (!(flags & kTriFlagTextured)) {
    flags &= kTriFlagVertexColours | kTriFlagColour;
    if (!(flags & kTriFlagVertexColours)) return {wide ? Family::None32 : Family::None16, 0};
    return {Family::Layout, flags};
  }
  if (wide && (flags == kTriFlagTextured || flags == (kTriFlagTextured | kTriFlagBilinear)))
    return {Family::Any32, flags};
  return {Family::Layout, flags};
}

template <class Target, int Index>
constexpr TriangleRasterFunc MemberAt() {
  constexpr MemberKey key = KeyOf(Index);
  if constexpr (key.family == Family::None32) {
    return &DrawNothing<true>;
  } else if constexpr (key.family == Family::None16) {
    return &DrawNothing<false>;
  } else if constexpr (key.family == Family::Any32) {
    // Both 32-bit layouts store these opaque; one instance serves the two.
    return &Member<TrianglePixel::TargetX8R8G8B8, key.flags>;
  } else {
    return &Member<Target, key.flags>;
  }
}

// The 32 entries of one destination format, built at compile time.
template <class Target, int Format>
constexpr std::array<TriangleRasterFunc, 32> MakeFormatMembers() {
  return []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<TriangleRasterFunc, 32>{MemberAt<Target, Format * 32 + static_cast<int>(I)>()...};
  }
  (std::make_index_sequence<32>{});
}

// The per-format tables, one per destination layout's file.
extern const std::array<TriangleRasterFunc, 32> kMembersA8R8G8B8;
extern const std::array<TriangleRasterFunc, 32> kMembersX8R8G8B8;
extern const std::array<TriangleRasterFunc, 32> kMembersR5G6B5;
extern const std::array<TriangleRasterFunc, 32> kMembersX1R5G5B5;

}  // namespace Vireo::TriangleMembers
