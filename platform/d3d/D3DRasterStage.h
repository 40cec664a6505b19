#pragma once
// Internal to platform/d3d (not installed).
// The device's general pixel stage, one type per target format, texture
// format and blend pair: the interpolated (or constant) diffuse combined
// with the texel, then blended into the target by the source and destination
// factors. Every faster path must give its pixels; they call into it, so it
// is inline.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/d3d/D3DDeviceSettings.h"
#include "platform/d3d/D3DRasterSample.h"

namespace D3DRasterInternal {

inline int Pack5(int c) { return (c * 31 + 127) / 255; }
inline int Pack6(int c) { return (c * 63 + 127) / 255; }
inline int Expand5(int c) { return c << 3 | c >> 2; }
inline int Expand6(int c) { return c << 2 | c >> 4; }

// Blend factor pairs with a path of their own.
enum BlendKind { kBlendOff, kBlendNormal, kBlendAdd, kBlendOneOne, kBlendGeneral };

inline BlendKind BlendKindOf(const D3DRasterState& s) {
  if (!s.blend) return kBlendOff;
  if (s.flaws & kD3DFlawNoAdd) return kBlendGeneral;
  if (s.srcBlend == D3DBLEND_SRCALPHA && s.destBlend == D3DBLEND_INVSRCALPHA) return kBlendNormal;
  if (s.srcBlend == D3DBLEND_SRCALPHA && s.destBlend == D3DBLEND_ONE) return kBlendAdd;
  if (s.srcBlend == D3DBLEND_ONE && s.destBlend == D3DBLEND_ONE) return kBlendOneOne;
  return kBlendGeneral;
}

// A texel in white (the texel itself) over an 8-bit destination: the pixel
// stage's arithmetic for that case in 8-bit form, with the same results:
// (texel x alpha + destination x (255 - alpha)) / 255, or destination +
// texel x alpha / 255 at most 255, rounded once. The four channels go in
// 16-bit lanes of one word; x / 255 rounded is (y + (y >> 8)) >> 8 with
// y = x + 128 for every x up to 255 x 255.
template <int Blend>
[[gnu::always_inline]] inline std::uint32_t BlendWhite(std::uint32_t t, std::uint32_t d) {
  auto spread = [](std::uint32_t c) { return std::uint64_t{c & 0x00FF00FFu} | (std::uint64_t{c & 0xFF00FF00u} << 24); };
  constexpr std::uint64_t kLanes = 0x00FF00FF00FF00FFull;
  auto div255 = [](std::uint64_t x) {
    const std::uint64_t y = x + 0x0080008000800080ull;
    return ((y + ((y >> 8) & kLanes)) >> 8) & kLanes;
  };
  const std::uint32_t a = t >> 24;
  const std::uint64_t t64 = spread(t), d64 = spread(d);
  std::uint64_t v;
  if constexpr (Blend == kBlendNormal) {
    v = div255(t64 * a + d64 * (255u - a));
  } else {
    v = d64 + div255(t64 * a);
    const std::uint64_t over = (v >> 8) & 0x0001000100010001ull;  // lanes above 255
    v = (v | (over * 0xFF)) & kLanes;
  }
  return 0xFF000000u | static_cast<std::uint32_t>(v & 0x00FF00FFu) |
         static_cast<std::uint32_t>((v >> 24) & 0xFF00FF00u);
}

// The pixel stage of one target format, texture format and blend pair.
// With ConstColour the diffuse colour is the same at every vertex and is
// not interpolated: the attributes are then u and v only.
template <int TargetFormat, int TexFormat, int Blend, bool ConstColour>
struct PixelStage {
  // Copies, not references: see TexView.
  const D3DRasterTarget target;
  const TexView tex;
  const D3DRasterState state;
  DWORD destBlend;
  bool flawed;
  int ca = kFull, cr = kFull, cg = kFull, cb = kFull;  // the constant diffuse, 8.8
  bool white = false;
  bool textureOnly = false;  // white diffuse modulating both: the texel itself

  PixelStage(const D3DRasterTarget& tg, const D3DRasterTexture* tx, const D3DRasterState& st, D3DCOLOR colour = 0)
      : target(tg), tex(ViewOf(tx)), state(st), destBlend(st.destBlend), flawed(st.flaws != 0) {
    if ((st.flaws & kD3DFlawNoAdd) && destBlend == D3DBLEND_ONE) destBlend = D3DBLEND_ZERO;
    ca = static_cast<int>(colour >> 24) << 8;
    cr = static_cast<int>((colour >> 16) & 255) << 8;
    cg = static_cast<int>((colour >> 8) & 255) << 8;
    cb = static_cast<int>(colour & 255) << 8;
    white = colour == 0xFFFFFFFFu && !flawed;
    textureOnly = ConstColour && white && st.colour == kD3DCombineModulate && st.alpha == kD3DCombineModulate;
  }

  // Colours and alpha go through the stage as 8.8 values, so that only the
  // final write rounds.
  [[gnu::always_inline]] inline void operator()(char* p, const std::uint32_t* attrs) const {
    int a, r, g, b;
    constexpr int kUV = ConstColour ? 0 : 4;
    if constexpr (ConstColour) {
      a = ca;
      r = cr;
      g = cg;
      b = cb;
    } else {
      auto diffuse = [](std::uint32_t k) {
        const std::int32_t v = (static_cast<std::int32_t>(k) + 0x80) >> 8;
        return v < 0 ? 0 : (v > kFull ? kFull : v);
      };
      a = diffuse(attrs[0]);
      r = diffuse(attrs[1]);
      g = diffuse(attrs[2]);
      b = diffuse(attrs[3]);
    }
    if (flawed && (state.flaws & kD3DFlawDropVertexAlpha)) a = kFull;
    if constexpr (TexFormat != kD3DTexNone) {
      const auto u = static_cast<std::int32_t>(attrs[kUV]), v = static_cast<std::int32_t>(attrs[kUV + 1]);
      // Texel channels, 8.8: a point sample is exact, a linear one keeps the
      // fraction of its weights.
      int ta, tr, tg, tb;
      if (state.linear) {
        SampleLinearWide<TexFormat>(tex, u, v, &ta, &tr, &tg, &tb);
      } else {
        const std::uint32_t t = Sample<TexFormat>(tex, u, v, false);
        if constexpr (Blend == kBlendNormal || Blend == kBlendAdd) {
          if (textureOnly) {  // no flaws, white, whole texels: the 8-bit form, same results
            const std::uint32_t alpha = t >> 24;
            if (alpha == 0) return;
            if (Blend == kBlendNormal && alpha == 255) {
              Write(p, static_cast<int>((t >> 16) & 255), static_cast<int>((t >> 8) & 255), static_cast<int>(t & 255));
              return;
            }
            int pr, pg, pb;
            Read(p, &pr, &pg, &pb);
            const std::uint32_t out =
                BlendWhite<Blend>(t, static_cast<std::uint32_t>(pr) << 16 | static_cast<std::uint32_t>(pg) << 8 |
                                         static_cast<std::uint32_t>(pb));
            Write(p, static_cast<int>((out >> 16) & 255), static_cast<int>((out >> 8) & 255),
                  static_cast<int>(out & 255));
            return;
          }
        }
        ta = static_cast<int>(t >> 24) << 8;
        tr = static_cast<int>((t >> 16) & 255) << 8;
        tg = static_cast<int>((t >> 8) & 255) << 8;
        tb = static_cast<int>(t & 255) << 8;
      }
      Textured(p, a, r, g, b, ta, tr, tg, tb);
      return;
    }
    Finish(p, a, r, g, b);
  }

  // The texel's channels (8.8) combined with the diffuse, then blended.
  [[gnu::always_inline]] inline void Textured(char* p, int a, int r, int g, int b, int ta, int tr, int tg,
                                              int tb) const {
    if (flawed && (state.flaws & kD3DFlawDropSourceAlpha)) ta = kFull;
    if (textureOnly) {
      a = ta;
      r = tr;
      g = tg;
      b = tb;
    } else {
      if (state.alpha == kD3DCombineModulate)
        a = Mul88(ta, a);
      else if (state.alpha == kD3DCombineTexture)
        a = ta;
      // With no alpha these pairs leave the destination as it is.
      if constexpr (Blend == kBlendNormal || Blend == kBlendAdd) {
        if (a == 0) return;
      }
      if (state.colour == kD3DCombineModulate) {
        r = Mul88(tr, r);
        g = Mul88(tg, g);
        b = Mul88(tb, b);
      } else if (state.colour == kD3DCombineTexture) {
        r = tr;
        g = tg;
        b = tb;
      }
    }
    Finish(p, a, r, g, b);
  }

  // The combined colour (8.8): dithered if the device dithers, then blended into the target.
  [[gnu::always_inline]] inline void Finish(char* p, int a, int r, int g, int b) const {
    if (flawed && (state.flaws & kD3DFlawDither)) {
      const std::ptrdiff_t offset = p - reinterpret_cast<char*>(target.bits);
      const int bytes = TargetFormat == kD3DTarget32 ? 4 : 2;
      const int d = (((offset % target.pitch) / bytes + offset / target.pitch) & 1) ? 8 << 8 : -(8 << 8);
      r = std::clamp(r + d, 0, kFull);
      g = std::clamp(g + d, 0, kFull);
      b = std::clamp(b + d, 0, kFull);
    }
    if constexpr (Blend == kBlendOff) {
      Write(p, (r + 128) >> 8, (g + 128) >> 8, (b + 128) >> 8);
      return;
    } else {
      if constexpr (Blend == kBlendNormal || Blend == kBlendAdd) {
        if (a == 0) return;  // the destination stays as it is
      }
      if constexpr (Blend == kBlendNormal) {
        if (a == kFull) {
          Write(p, (r + 128) >> 8, (g + 128) >> 8, (b + 128) >> 8);
          return;
        }
      }
      int pr, pg, pb;
      Read(p, &pr, &pg, &pb);
      Write(p, std::min(BlendChannel(r, pr, a), 255), std::min(BlendChannel(g, pg, a), 255),
            std::min(BlendChannel(b, pb, a), 255));
    }
  }

  // source (8.8) x source factor + destination (8 bits) x destination factor,
  // the factors 8.8 of one (kFull), rounded once.
  [[gnu::always_inline]] inline int BlendChannel(int source, int dest, int alpha) const {
    std::uint64_t sf, df;
    if constexpr (Blend == kBlendNormal) {
      sf = static_cast<std::uint64_t>(alpha);
      df = static_cast<std::uint64_t>(kFull - alpha);
    } else if constexpr (Blend == kBlendAdd) {
      sf = static_cast<std::uint64_t>(alpha);
      df = kFull;
    } else if constexpr (Blend == kBlendOneOne) {
      sf = kFull;
      df = kFull;
    } else {
      sf = static_cast<std::uint64_t>(Factor(state.srcBlend, alpha, source));
      df = static_cast<std::uint64_t>(Factor(destBlend, alpha, source));
    }
    constexpr std::uint64_t kScale = std::uint64_t{kFull} * 256;
    const std::uint64_t sum = static_cast<std::uint64_t>(source) * sf + (static_cast<std::uint64_t>(dest) << 8) * df;
    // sum < 2^34: dividing by 65536 and then by 255 is dividing by kScale.
    return static_cast<int>(static_cast<std::uint32_t>((sum + kScale / 2) >> 16) / 255u);
  }

  static inline int Factor(DWORD kind, int alpha, int source) {
    switch (kind) {
      case D3DBLEND_ZERO: return 0;
      case D3DBLEND_ONE: return kFull;
      case D3DBLEND_SRCALPHA: return alpha;
      case D3DBLEND_INVSRCALPHA: return kFull - alpha;
      case D3DBLEND_SRCCOLOR: return source;
      case D3DBLEND_INVSRCCOLOR: return kFull - source;
      default: return 0;
    }
  }

  static inline void Read(const char* p, int* r, int* g, int* b) {
    if constexpr (TargetFormat == kD3DTarget32) {
      std::uint32_t c;
      std::memcpy(&c, p, 4);
      *r = static_cast<int>((c >> 16) & 255);
      *g = static_cast<int>((c >> 8) & 255);
      *b = static_cast<int>(c & 255);
    } else {
      std::uint16_t c;
      std::memcpy(&c, p, 2);
      if constexpr (TargetFormat == kD3DTarget565) {
        *r = Expand5(c >> 11);
        *g = Expand6((c >> 5) & 63);
      } else {
        *r = Expand5((c >> 10) & 31);
        *g = Expand5((c >> 5) & 31);
      }
      *b = Expand5(c & 31);
    }
  }

  static inline void Write(char* p, int r, int g, int b) {
    if constexpr (TargetFormat == kD3DTarget32) {
      const std::uint32_t c = 0xFF000000u | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
                              static_cast<std::uint32_t>(b);
      std::memcpy(p, &c, 4);
    } else if constexpr (TargetFormat == kD3DTarget565) {
      const auto c = static_cast<std::uint16_t>(Pack5(r) << 11 | Pack6(g) << 5 | Pack5(b));
      std::memcpy(p, &c, 2);
    } else {
      const auto c = static_cast<std::uint16_t>(Pack5(r) << 10 | Pack5(g) << 5 | Pack5(b));
      std::memcpy(p, &c, 2);
    }
  }
};

template <class Stage>
struct StageTraits;
template <int T, int X, int B, bool C>
struct StageTraits<PixelStage<T, X, B, C>> {
  static constexpr int kTarget = T, kTexture = X, kBlend = B;
  static constexpr bool kConst = C;
};

}  // namespace D3DRasterInternal
