#include "platform/d3d/D3DRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/swtri/core/TriangleWalk.h"
#include "platform/d3d/D3DDeviceSettings.h"
#include "platform/d3d/D3DFilteredRow.h"

namespace {

using Vireo::TriangleSetupVertex;

// One vertex while clipping: position and the six attributes in doubles,
// colours 0..255, u and v in texels.
struct ClipVertex {
  double x, y, a, r, g, b, u, v;
};
constexpr int kMaxClipVertices = 12;

constexpr int kFull = 255 << 8;  // one, in the stage's 8.8 values

// What the fetches read of a texture, held by value in the pixel stage: the
// target's writes could otherwise alias it and force a reload per pixel.
struct TexView {
  const BYTE* bits = nullptr;
  LONG pitch = 0;
  int width = 0;
  int height = 0;
  const std::uint32_t* palette = nullptr;
};

TexView ViewOf(const D3DRasterTexture* t) {
  if (t == nullptr) return {};
  return {t->bits, t->pitch, t->width, t->height, t->palette};
}

// Texel fetches, each to 0xAARRGGBB.
template <int TexFormat>
[[gnu::always_inline]] inline std::uint32_t Texel(const TexView& t, int x, int y) {
  const BYTE* row = t.bits + static_cast<std::ptrdiff_t>(y) * t.pitch;
  if constexpr (TexFormat == kD3DTex8888) {
    std::uint32_t c;
    std::memcpy(&c, row + x * 4, 4);
    return c;
  } else if constexpr (TexFormat == kD3DTex4444) {
    std::uint16_t c;
    std::memcpy(&c, row + x * 2, 2);
    return ((c & 0xF000u) * 0x11000u) | ((c & 0x0F00u) * 0x1100u) | ((c & 0x00F0u) * 0x110u) | ((c & 0x000Fu) * 0x11u);
  } else if constexpr (TexFormat == kD3DTex565) {
    std::uint16_t c;
    std::memcpy(&c, row + x * 2, 2);
    std::uint32_t r = c >> 11, g = (c >> 5) & 63, b = c & 31;
    return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
  } else {
    return t.palette[row[x]];
  }
}

// The sample at 16.16 texel coordinates, clamped to the texture's edges.
template <int TexFormat>
[[gnu::always_inline]] inline std::uint32_t Sample(const TexView& t, std::int32_t u, std::int32_t v, bool linear) {
  const int maxX = t.width - 1, maxY = t.height - 1;
  if (!linear) {
    int x = std::clamp(u >> 16, 0, maxX);
    int y = std::clamp(v >> 16, 0, maxY);
    return Texel<TexFormat>(t, x, y);
  }
  const std::int32_t uu = u - 0x8000, vv = v - 0x8000;
  const int x0 = uu >> 16, y0 = vv >> 16;
  const std::uint32_t fu = (static_cast<std::uint32_t>(uu) >> 4) & 4095u;
  const std::uint32_t fv = (static_cast<std::uint32_t>(vv) >> 4) & 4095u;
  int xa = x0, xb = x0 + 1, ya = y0, yb = y0 + 1;
  if (static_cast<unsigned>(x0) >= static_cast<unsigned>(maxX) ||
      static_cast<unsigned>(y0) >= static_cast<unsigned>(maxY)) {
    xa = std::clamp(x0, 0, maxX);
    xb = std::clamp(x0 + 1, 0, maxX);
    ya = std::clamp(y0, 0, maxY);
    yb = std::clamp(y0 + 1, 0, maxY);
  }
  const std::uint32_t t00 = Texel<TexFormat>(t, xa, ya), t10 = Texel<TexFormat>(t, xb, ya);
  const std::uint32_t t01 = Texel<TexFormat>(t, xa, yb), t11 = Texel<TexFormat>(t, xb, yb);
  const std::uint64_t w00 = (4096 - fu) * (4096 - fv), w10 = fu * (4096 - fv), w01 = (4096 - fu) * fv, w11 = fu * fv;
  // Two channels per 64-bit word, 32 bits apart: each weighted sum stays
  // below 2^32 (weights add up to 2^24), so the lanes never meet.
  auto rb = [](std::uint32_t c) { return std::uint64_t{c & 0xFFu} | (std::uint64_t{c & 0xFF0000u} << 16); };
  auto ag = [](std::uint32_t c) { return std::uint64_t{(c >> 8) & 0xFFu} | (std::uint64_t{c >> 24} << 32); };
  constexpr std::uint64_t kRound = (std::uint64_t{1} << 23) | (std::uint64_t{1} << 55);
  const std::uint64_t sumRB = rb(t00) * w00 + rb(t10) * w10 + rb(t01) * w01 + rb(t11) * w11 + kRound;
  const std::uint64_t sumAG = ag(t00) * w00 + ag(t10) * w10 + ag(t01) * w01 + ag(t11) * w11 + kRound;
  return static_cast<std::uint32_t>(((sumAG >> 56) & 255u) << 24 | ((sumRB >> 56) & 255u) << 16 |
                                    ((sumAG >> 24) & 255u) << 8 | ((sumRB >> 24) & 255u));
}

// The product of two 8.8 values of which kFull is one, rounded.
inline int Mul88(int x, int y) {
  // Both below 2^16: the product fits 32 unsigned bits, and dividing by
  // 256 and then by 255 is dividing by kFull.
  return static_cast<int>(((static_cast<std::uint32_t>(x) * static_cast<std::uint32_t>(y) + kFull / 2) >> 8) / 255u);
}

// A linear sample with its channels in 8.8, clamped at the texture's edges.
template <int TexFormat>
[[gnu::always_inline]] inline void SampleLinearWide(const TexView& t, std::int32_t u, std::int32_t v, int* a, int* r,
                                                    int* g, int* b) {
  const int maxX = t.width - 1, maxY = t.height - 1;
  const std::int32_t uu = u - 0x8000, vv = v - 0x8000;
  const int x0 = uu >> 16, y0 = vv >> 16;
  const std::uint32_t fu = (static_cast<std::uint32_t>(uu) >> 4) & 4095u;
  const std::uint32_t fv = (static_cast<std::uint32_t>(vv) >> 4) & 4095u;
  int xa = x0, xb = x0 + 1, ya = y0, yb = y0 + 1;
  if (static_cast<unsigned>(x0) >= static_cast<unsigned>(maxX) ||
      static_cast<unsigned>(y0) >= static_cast<unsigned>(maxY)) {
    xa = std::clamp(x0, 0, maxX);
    xb = std::clamp(x0 + 1, 0, maxX);
    ya = std::clamp(y0, 0, maxY);
    yb = std::clamp(y0 + 1, 0, maxY);
  }
  const std::uint32_t t00 = Texel<TexFormat>(t, xa, ya), t10 = Texel<TexFormat>(t, xb, ya);
  const std::uint32_t t01 = Texel<TexFormat>(t, xa, yb), t11 = Texel<TexFormat>(t, xb, yb);
  const std::uint64_t w00 = (4096 - fu) * (4096 - fv), w10 = fu * (4096 - fv), w01 = (4096 - fu) * fv, w11 = fu * fv;
  // Two channels per word, 32 bits apart (see Sample); the sums carry 24
  // fraction bits, of which 8 are kept.
  auto rb = [](std::uint32_t c) { return std::uint64_t{c & 0xFFu} | (std::uint64_t{c & 0xFF0000u} << 16); };
  auto ag = [](std::uint32_t c) { return std::uint64_t{(c >> 8) & 0xFFu} | (std::uint64_t{c >> 24} << 32); };
  constexpr std::uint64_t kRound = (std::uint64_t{1} << 15) | (std::uint64_t{1} << 47);
  const std::uint64_t sumRB = rb(t00) * w00 + rb(t10) * w10 + rb(t01) * w01 + rb(t11) * w11 + kRound;
  const std::uint64_t sumAG = ag(t00) * w00 + ag(t10) * w10 + ag(t01) * w01 + ag(t11) * w11 + kRound;
  *b = static_cast<int>((sumRB >> 16) & 0xFFFFu);
  *r = static_cast<int>((sumRB >> 48) & 0xFFFFu);
  *g = static_cast<int>((sumAG >> 16) & 0xFFFFu);
  *a = static_cast<int>((sumAG >> 48) & 0xFFFFu);
}

inline int Pack5(int c) { return (c * 31 + 127) / 255; }
inline int Pack6(int c) { return (c * 63 + 127) / 255; }
inline int Expand5(int c) { return c << 3 | c >> 2; }
inline int Expand6(int c) { return c << 2 | c >> 4; }

// Blend factor pairs with a path of their own.
enum BlendKind { kBlendOff, kBlendNormal, kBlendAdd, kBlendOneOne, kBlendGeneral };

BlendKind BlendKindOf(const D3DRasterState& s) {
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

ClipVertex FromVertex(const D3DTLVERTEX& v, const D3DRasterTexture* texture) {
  ClipVertex c;
  c.x = v.sx;
  c.y = v.sy;
  c.a = v.color >> 24;
  c.r = (v.color >> 16) & 255;
  c.g = (v.color >> 8) & 255;
  c.b = v.color & 255;
  const bool textured = texture != nullptr && texture->format != kD3DTexNone;
  c.u = textured ? static_cast<double>(v.tu) * texture->width : 0.0;
  c.v = textured ? static_cast<double>(v.tv) * texture->height : 0.0;
  return c;
}

inline bool Finite(const ClipVertex& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The point where the edge crosses the bound. The two ends are put in one
// order first, so that two triangles sharing the edge get the same point.
ClipVertex Cut(ClipVertex p, ClipVertex q, bool onX, double bound) {
  if (q.x < p.x || (q.x == p.x && q.y < p.y)) std::swap(p, q);
  const double pc = onX ? p.x : p.y, qc = onX ? q.x : q.y;
  const double t = (bound - pc) / (qc - pc);
  auto lerp = [t](double a, double b) { return a + (b - a) * t; };
  ClipVertex c{lerp(p.x, q.x), lerp(p.y, q.y), lerp(p.a, q.a), lerp(p.r, q.r),
               lerp(p.g, q.g), lerp(p.b, q.b), lerp(p.u, q.u), lerp(p.v, q.v)};
  if (onX)
    c.x = bound;
  else
    c.y = bound;
  return c;
}

// One Sutherland-Hodgman step: keeps the side where sign * (coordinate - bound) >= 0.
int ClipStep(const ClipVertex* in, int n, ClipVertex* out, bool onX, double bound, double sign, double misclipU) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const ClipVertex& a = in[(i + n - 1) % n];
    const ClipVertex& b = in[i];
    const bool aIn = sign * ((onX ? a.x : a.y) - bound) >= 0;
    const bool bIn = sign * ((onX ? b.x : b.y) - bound) >= 0;
    if (aIn != bIn && m < kMaxClipVertices) {
      out[m] = Cut(a, b, onX, bound);
      out[m].u += misclipU;
      ++m;
    }
    if (bIn && m < kMaxClipVertices) out[m++] = b;
  }
  return m;
}

std::int32_t ToFixed(double v, double lo, double hi) {
  v = std::clamp(v, lo, hi);
  return static_cast<std::int32_t>(std::lround(v * 65536.0));
}

TriangleSetupVertex ToSetup(const ClipVertex& c, const D3DRasterTarget& target) {
  // The walk covers centres from the first whole coordinate at or after a
  // vertex, so the clip box is held half a pixel outside the centres.
  const double left = target.clip.left - 0.5, right = target.clip.right - 0.5;
  const double top = target.clip.top - 0.5, bottom = target.clip.bottom - 0.5;
  constexpr double kTexLimit = 16383.0;
  TriangleSetupVertex s;
  s.x = ToFixed(c.x, left, right);
  s.y = ToFixed(c.y, top, bottom);
  s.alpha = ToFixed(c.a, 0, 255);
  s.red = ToFixed(c.r, 0, 255);
  s.green = ToFixed(c.g, 0, 255);
  s.blue = ToFixed(c.b, 0, 255);
  s.u = ToFixed(c.u, -kTexLimit, kTexLimit);
  s.v = ToFixed(c.v, -kTexLimit, kTexLimit);
  return s;
}

template <class Stage>
struct StageTraits;
template <int T, int X, int B, bool C>
struct StageTraits<PixelStage<T, X, B, C>> {
  static constexpr int kTarget = T, kTexture = X, kBlend = B;
  static constexpr bool kConst = C;
};

// A span of a filtered quad in one colour whose v does not change along
// the row, or hardly (an unturned quad, scaled or not): both texture rows
// and the vertical weight are the span's, so each texel column is weighted once,
// when the span's u first reaches it, and every pixel blends two columns.
// The column sums are the four-texel sums regrouped, in whole numbers: the
// same samples as the pixel stage's, which then combines and blends them.
template <int Blend>
void CopyRow32(std::uint32_t* dest, const std::uint32_t* src, int count);
template <int Blend, int TexFormat>
void CopyTexelRow32(std::uint32_t* dest, const TexView& tex, int u, int v, int count);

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
    auto rb = [](std::uint32_t c) { return std::uint64_t{c & 0xFFu} | (std::uint64_t{c & 0xFF0000u} << 16); };
    auto ag = [](std::uint32_t c) { return std::uint64_t{(c >> 8) & 0xFFu} | (std::uint64_t{c >> 24} << 32); };
    struct Column {
      std::uint64_t rb, ag;
    };
    const auto fv64 = static_cast<std::uint64_t>(fv);
    auto column = [&](int x) {
      const std::uint32_t top = Texel<Traits::kTexture>(t, x, ya), bottom = Texel<Traits::kTexture>(t, x, yb);
      return Column{rb(top) * (4096 - fv64) + rb(bottom) * fv64, ag(top) * (4096 - fv64) + ag(bottom) * fv64};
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

  // BlendChannel of the normal pair on three lanes: (source x alpha +
  // destination x 256 x (kFull - alpha) + kScale / 2) / 65536 / 255. Each
  // product (below 2^32) is taken as its high and low 16 bits; the highs add
  // up with the carry of the lows, so no sum leaves 32 bits, and the
  // quotient (at most 65152) is divided by 255 as x x 32897 / 2^23, exact
  // below 65536.
  static __m128i BlendLanes(__m128i source, __m128i dest, int alpha) {
    const __m128i a = _mm_set1_epi32(alpha), rest = _mm_set1_epi32(kFull - alpha);
    const __m128i d = _mm_slli_epi32(dest, 8);
    const __m128i high = _mm_add_epi32(_mm_mulhi_epu16(source, a), _mm_mulhi_epu16(d, rest));
    const __m128i low = _mm_add_epi32(_mm_mullo_epi16(source, a), _mm_mullo_epi16(d, rest));
    constexpr int kHalf = kFull * 128;  // kScale / 2: 127 x 65536 + 32768
    const __m128i q = _mm_add_epi32(_mm_add_epi32(high, _mm_set1_epi32(kHalf >> 16)),
                                    _mm_srli_epi32(_mm_add_epi32(low, _mm_set1_epi32(kHalf & 0xFFFF)), 16));
    return _mm_min_epi16(_mm_srli_epi32(_mm_mulhi_epu16(q, _mm_set1_epi32(32897)), 7), _mm_set1_epi32(255));
  }

  // Texels x to x + 3 of row y, 0xAARRGGBB each, as Texel gives them.
  [[gnu::always_inline]] inline __m128i Four(int x, int y) const {
    const BYTE* row = stage.tex.bits + static_cast<std::ptrdiff_t>(y) * stage.tex.pitch;
    if constexpr (Traits::kTexture == kD3DTex8888) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + static_cast<std::ptrdiff_t>(x) * 4));
    } else if constexpr (Traits::kTexture == kD3DTex565) {
      const __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + static_cast<std::ptrdiff_t>(x) * 2));
      const __m128i r = _mm_srli_epi16(c, 11);
      const __m128i g = _mm_and_si128(_mm_srli_epi16(c, 5), _mm_set1_epi16(63));
      const __m128i b = _mm_and_si128(c, _mm_set1_epi16(31));
      const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
      const __m128i g8 = _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4));
      const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
      return _mm_unpacklo_epi16(_mm_or_si128(b8, _mm_slli_epi16(g8, 8)),
                                _mm_or_si128(r8, _mm_set1_epi16(static_cast<short>(0xFF00))));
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
    const bool lanes = texelColour && (Traits::kBlend == kBlendNormal || Traits::kBlend == kBlendOff);
    // Each pixel the texel's colour, unblended or (its alpha the texel's) where opaque.
    const bool copyPairs =
        lanes && (Traits::kBlend == kBlendOff || stage.textureOnly || stage.state.alpha == kD3DCombineTexture);
    // Rows at one texel per pixel go eight channels at a time where the CPU can.
    const bool unitRows = Traits::kTarget == kD3DTarget32 && lanes && !stage.state.narrowLanes && step > 0x8000 &&
                          step < 0x18000 && D3DHasWideLanes();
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
          const __m128i texel = sample(w);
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
            if (Traits::kBlend == kBlendNormal && alpha == 0) continue;
            if (Traits::kBlend == kBlendOff || alpha == kFull) {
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
};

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
  }

  bool operator()(char* p, const std::uint32_t*, const std::uint32_t*, std::int64_t n) const {
    if (none) return true;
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
};

template <int TargetFormat, int TexFormat, int Blend, bool ConstColour>
void WalkPolygon(const D3DRasterTarget& target, const D3DRasterTexture* texture, const D3DRasterState& state,
                 const ClipVertex* poly, int n, D3DCOLOR colour) {
  constexpr int kBytes = TargetFormat == kD3DTarget32 ? 4 : 2;
  constexpr int kTextured = TexFormat != kD3DTexNone;
  // Set-up fields 2..5 are the colour, 6..7 u and v.
  constexpr int kFirst = ConstColour ? 6 : 2;
  constexpr int kCount = (ConstColour ? 0 : 4) + (kTextured ? 2 : 0);
  PixelStage<TargetFormat, TexFormat, Blend, ConstColour> stage(target, texture, state, colour);
  TriangleSetupVertex s[kMaxClipVertices];
  for (int i = 0; i < n; ++i) s[i] = ToSetup(poly[i], target);
  if constexpr (!kTextured && ConstColour && (Blend == kBlendOff || Blend == kBlendNormal)) {
    if (state.flaws == 0 && !state.pixelByPixel && (Blend == kBlendOff || stage.ca == kFull)) {
      const FillSpan<decltype(stage), kBytes> span(stage);
      for (int i = 1; i + 1 < n; ++i) {
        const TriangleSetupVertex tri[3] = {s[0], s[i], s[i + 1]};
        Vireo::TriangleWalk::WalkSpans<kFirst, kCount, kBytes>(tri, target.bits, target.pitch, stage, span);
      }
      return;
    }
  }
  if constexpr (!kTextured && ConstColour && Blend != kBlendOff) {
    if (state.flaws == 0 && !state.pixelByPixel) {
      const BlendFillSpan<decltype(stage), kBytes> span(stage);
      for (int i = 1; i + 1 < n; ++i) {
        const TriangleSetupVertex tri[3] = {s[0], s[i], s[i + 1]};
        Vireo::TriangleWalk::WalkSpans<kFirst, kCount, kBytes>(tri, target.bits, target.pitch, stage, span);
      }
      return;
    }
  }
  if constexpr (kTextured && ConstColour) {
    if (state.linear && state.flaws == 0 && !state.pixelByPixel) {
      const FilteredSpan<decltype(stage), kBytes> span{stage};
      for (int i = 1; i + 1 < n; ++i) {
        const TriangleSetupVertex tri[3] = {s[0], s[i], s[i + 1]};
        Vireo::TriangleWalk::WalkSpans<kFirst, kCount, kBytes>(tri, target.bits, target.pitch, stage, span);
      }
      return;
    }
    if constexpr (Blend == kBlendAdd || Blend == kBlendNormal) {
      if (!state.linear && state.flaws == 0 && !state.pixelByPixel && state.colour == kD3DCombineModulate &&
          state.alpha == kD3DCombineModulate) {
        const PointSpan<decltype(stage), kBytes> span(stage);
        for (int i = 1; i + 1 < n; ++i) {
          const TriangleSetupVertex tri[3] = {s[0], s[i], s[i + 1]};
          Vireo::TriangleWalk::WalkSpans<kFirst, kCount, kBytes>(tri, target.bits, target.pitch, stage, span);
        }
        return;
      }
    }
  }
  for (int i = 1; i + 1 < n; ++i) {
    const TriangleSetupVertex tri[3] = {s[0], s[i], s[i + 1]};
    Vireo::TriangleWalk::Walk<(kFirst + kCount > 8 ? 2 : kFirst), kCount, kBytes>(tri, target.bits, target.pitch,
                                                                                  stage);
  }
}

// Calls body with the stage type of the target, texture and blend pair.
template <class Body>
void WithStage(const D3DRasterTarget& target, const D3DRasterTexture* texture, const D3DRasterState& state,
               bool constColour, Body&& body) {
  auto withBlend = [&](auto targetTag, auto texTag) {
    constexpr int T = decltype(targetTag)::value, X = decltype(texTag)::value;
    auto withConst = [&](auto blendTag) {
      constexpr int B = decltype(blendTag)::value;
      if (constColour)
        body(static_cast<PixelStage<T, X, B, true>*>(nullptr));
      else
        body(static_cast<PixelStage<T, X, B, false>*>(nullptr));
    };
    switch (BlendKindOf(state)) {
      case kBlendOff: return withConst(std::integral_constant<int, kBlendOff>{});
      case kBlendNormal: return withConst(std::integral_constant<int, kBlendNormal>{});
      case kBlendAdd: return withConst(std::integral_constant<int, kBlendAdd>{});
      case kBlendOneOne: return withConst(std::integral_constant<int, kBlendOneOne>{});
      default: return withConst(std::integral_constant<int, kBlendGeneral>{});
    }
  };
  auto withTexture = [&](auto targetTag) {
    switch (texture != nullptr ? texture->format : kD3DTexNone) {
      case kD3DTex8888: return withBlend(targetTag, std::integral_constant<int, kD3DTex8888>{});
      case kD3DTex4444: return withBlend(targetTag, std::integral_constant<int, kD3DTex4444>{});
      case kD3DTex565: return withBlend(targetTag, std::integral_constant<int, kD3DTex565>{});
      case kD3DTexPal8: return withBlend(targetTag, std::integral_constant<int, kD3DTexPal8>{});
      default: return withBlend(targetTag, std::integral_constant<int, kD3DTexNone>{});
    }
  };
  switch (target.format) {
    case kD3DTarget32: return withTexture(std::integral_constant<int, kD3DTarget32>{});
    case kD3DTarget565: return withTexture(std::integral_constant<int, kD3DTarget565>{});
    case kD3DTarget555: return withTexture(std::integral_constant<int, kD3DTarget555>{});
  }
}

void Walk(const D3DRasterTarget& target, const D3DRasterTexture* texture, const D3DRasterState& state,
          const ClipVertex* poly, int n, bool constColour, D3DCOLOR colour) {
  WithStage(target, texture, state, constColour, [&](auto* tag) {
    using Traits = StageTraits<std::remove_pointer_t<decltype(tag)>>;
    WalkPolygon<Traits::kTarget, Traits::kTexture, Traits::kBlend, Traits::kConst>(
        target, Traits::kTexture == kD3DTexNone ? nullptr : texture, state, poly, n, colour);
  });
}

// One row of an unturned sprite in white onto a 32-bit target.
template <int Blend>
void CopyRow32(std::uint32_t* dest, const std::uint32_t* src, int count) {
  int i = 0;
#if defined(__SSE2__)
  if constexpr (Blend == kBlendNormal) {
    // Four texels at a time where all four are opaque (copied) or all four
    // transparent (left): the same pixels as one by one, fewer branches.
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
      const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
      const __m128i alpha = _mm_and_si128(t, alphaBits);
      const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaBits));
      if (opaque == 0xFFFF) [[likely]] {  // the hot case in a straight line, wherever the code lands
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), t);
        continue;
      }
      if (opaque == 0 && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF) continue;
      for (int j = i; j < i + 4; ++j) {
        const std::uint32_t a = src[j] >> 24;
        if (a == 255)
          dest[j] = src[j];
        else if (a != 0)
          dest[j] = BlendWhite<Blend>(src[j], dest[j]);
      }
    }
  }
#endif
  for (; i < count; ++i) {
    const std::uint32_t t = src[i];
    const std::uint32_t a = t >> 24;
    if constexpr (Blend == kBlendOff) {
      dest[i] = t | 0xFF000000u;
      continue;
    }
    if (a == 0) continue;
    if (Blend == kBlendNormal && a == 255) {
      dest[i] = t | 0xFF000000u;
      continue;
    }
    dest[i] = BlendWhite<Blend>(t, dest[i]);
  }
}

// Every 5-6-5 texel widened to 0xAARRGGBB, as Texel widens it: a look-up
// is cheaper than the shifts for the large opaque pictures (backgrounds)
// that take this format.
const std::uint32_t* Widened565() {
  static const std::vector<std::uint32_t> table = [] {
    std::vector<std::uint32_t> t(65536);
    for (std::uint32_t c = 0; c < 65536; ++c) {
      const std::uint32_t r = c >> 11, g = (c >> 5) & 63, b = c & 31;
      t[c] = 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
    }
    return t;
  }();
  return table.data();
}

// The same for a texture of another format: each texel taken to 8-bit
// channels first, as the pixel stage samples it.
template <int Blend, int TexFormat>
void CopyTexelRow32(std::uint32_t* dest, const TexView& tex, int u, int v, int count) {
  if constexpr (TexFormat == kD3DTex565 && Blend != kBlendAdd) {
    // Opaque texels: drawn normally or without blending, they replace the
    // destination.
    const std::uint32_t* widen = Widened565();
    const BYTE* row = tex.bits + static_cast<std::ptrdiff_t>(v) * tex.pitch + static_cast<std::ptrdiff_t>(u) * 2;
    int i = 0;
#if defined(__SSE2__)
    // Eight texels at a time, each channel widened in a 16-bit lane as
    // the table widens it.
    const __m128i low5 = _mm_set1_epi16(31), low6 = _mm_set1_epi16(63);
    const __m128i opaque = _mm_set1_epi16(static_cast<short>(0xFF00));
    for (; i + 8 <= count; i += 8) {
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i * 2));
      const __m128i r = _mm_srli_epi16(c, 11);
      const __m128i g = _mm_and_si128(_mm_srli_epi16(c, 5), low6);
      const __m128i b = _mm_and_si128(c, low5);
      const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
      const __m128i g8 = _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4));
      const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
      const __m128i gb = _mm_or_si128(_mm_slli_epi16(g8, 8), b8);
      const __m128i ar = _mm_or_si128(opaque, r8);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), _mm_unpacklo_epi16(gb, ar));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i + 4), _mm_unpackhi_epi16(gb, ar));
    }
#endif
    for (; i < count; ++i) {
      std::uint16_t c;
      std::memcpy(&c, row + i * 2, 2);
      dest[i] = widen[c];
    }
    return;
  }
  constexpr int kChunk = 64;
  std::uint32_t texels[kChunk];
  for (int done = 0; done < count; done += kChunk) {
    const int n = std::min(kChunk, count - done);
    for (int i = 0; i < n; ++i) texels[i] = Texel<TexFormat>(tex, u + done + i, v);
    CopyRow32<Blend>(dest + done, texels, n);
  }
}

bool EmptyClip(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The pixel stage for one pixel outside the walk (lines and points).
template <int TargetFormat, int TexFormat>
void StagePixel(const D3DRasterTarget& target, const D3DRasterTexture* texture, const D3DRasterState& state, int x,
                int y, const ClipVertex& c) {
  PixelStage<TargetFormat, TexFormat, kBlendGeneral, false> stage(target, texture, state);
  const std::uint32_t attrs[6] = {
      static_cast<std::uint32_t>(ToFixed(c.a, 0, 255)),        static_cast<std::uint32_t>(ToFixed(c.r, 0, 255)),
      static_cast<std::uint32_t>(ToFixed(c.g, 0, 255)),        static_cast<std::uint32_t>(ToFixed(c.b, 0, 255)),
      static_cast<std::uint32_t>(ToFixed(c.u, -16383, 16383)), static_cast<std::uint32_t>(ToFixed(c.v, -16383, 16383))};
  constexpr int kBytes = TargetFormat == kD3DTarget32 ? 4 : 2;
  char* p = reinterpret_cast<char*>(target.bits) + static_cast<std::ptrdiff_t>(y) * target.pitch +
            static_cast<std::ptrdiff_t>(x) * kBytes;
  stage(p, attrs);
}

template <int TargetFormat>
void PixelForTexture(const D3DRasterTarget& target, const D3DRasterTexture* texture, const D3DRasterState& state, int x,
                     int y, const ClipVertex& c) {
  switch (texture != nullptr ? texture->format : kD3DTexNone) {
    case kD3DTex8888: return StagePixel<TargetFormat, kD3DTex8888>(target, texture, state, x, y, c);
    case kD3DTex4444: return StagePixel<TargetFormat, kD3DTex4444>(target, texture, state, x, y, c);
    case kD3DTex565: return StagePixel<TargetFormat, kD3DTex565>(target, texture, state, x, y, c);
    case kD3DTexPal8: return StagePixel<TargetFormat, kD3DTexPal8>(target, texture, state, x, y, c);
    default: return StagePixel<TargetFormat, kD3DTexNone>(target, nullptr, state, x, y, c);
  }
}

void Pixel(const D3DRasterTarget& target, const D3DRasterTexture* texture, const D3DRasterState& state, int x, int y,
           const ClipVertex& c) {
  if (x < target.clip.left || x >= target.clip.right || y < target.clip.top || y >= target.clip.bottom) return;
  switch (target.format) {
    case kD3DTarget32: return PixelForTexture<kD3DTarget32>(target, texture, state, x, y, c);
    case kD3DTarget565: return PixelForTexture<kD3DTarget565>(target, texture, state, x, y, c);
    case kD3DTarget555: return PixelForTexture<kD3DTarget555>(target, texture, state, x, y, c);
  }
}

}  // namespace

void D3DRasterTriangle(const D3DRasterTarget& target, const D3DRasterTexture* texture, const D3DRasterState& state,
                       const D3DTLVERTEX& a, const D3DTLVERTEX& b, const D3DTLVERTEX& c) {
  if (EmptyClip(target.clip)) return;
  ClipVertex bufA[kMaxClipVertices] = {FromVertex(a, texture), FromVertex(b, texture), FromVertex(c, texture)};
  // A position that is not a number, or infinite, makes no triangle.
  for (int i = 0; i < 3; ++i)
    if (!Finite(bufA[i])) return;
  const double left = target.clip.left - 0.5, right = target.clip.right - 0.5;
  const double top = target.clip.top - 0.5, bottom = target.clip.bottom - 0.5;
  int n = 3;
  bool inside = true;
  for (int i = 0; i < 3; ++i)
    inside = inside && bufA[i].x >= left && bufA[i].x <= right && bufA[i].y >= top && bufA[i].y <= bottom;
  ClipVertex* poly = bufA;
  ClipVertex bufB[kMaxClipVertices];
  if (!inside) {
    const double misclip = (state.flaws & kD3DFlawMisclip) ? 1.0 : 0.0;
    n = ClipStep(bufA, n, bufB, true, left, 1.0, misclip);
    n = ClipStep(bufB, n, bufA, true, right, -1.0, 0.0);
    n = ClipStep(bufA, n, bufB, false, top, 1.0, 0.0);
    n = ClipStep(bufB, n, bufA, false, bottom, -1.0, 0.0);
  }
  const bool constColour = a.color == b.color && a.color == c.color;
  if (n >= 3) Walk(target, texture, state, poly, n, constColour, a.color);
}

bool D3DRasterQuad(const D3DRasterTarget& target, const D3DRasterTexture* texture, const D3DRasterState& state,
                   const D3DTLVERTEX* v) {
  // A device with flaws draws as the flaws say, through the walk.
  if (texture == nullptr || texture->format == kD3DTexNone || state.linear || state.flaws != 0 || state.pixelByPixel ||
      EmptyClip(target.clip))
    return false;
  const D3DTLVERTEX &a = v[0], &b = v[1], &c = v[2], &d = v[3];
  if (a.sx != b.sx || c.sx != d.sx || a.sy != c.sy || b.sy != d.sy || a.sx >= c.sx || a.sy >= b.sy) return false;
  if (a.color != b.color || a.color != c.color || a.color != d.color) return false;
  if (a.tu != b.tu || c.tu != d.tu || a.tv != c.tv || b.tv != d.tv) return false;
  // One texel per pixel, pixel edges on texel edges, all inside the texture.
  const double x0 = double{a.sx} + 0.5, y0 = double{a.sy} + 0.5;
  const double w = double{c.sx} - a.sx, h = double{b.sy} - a.sy;
  const double u0 = double{a.tu} * texture->width, v0 = double{a.tv} * texture->height;
  const double u1 = double{c.tu} * texture->width, v1 = double{b.tv} * texture->height;
  if (std::fabs(x0) > 1e6 || std::fabs(y0) > 1e6 || w > 1e6 || h > 1e6) return false;
  if (x0 != std::floor(x0) || y0 != std::floor(y0) || w != std::floor(w) || h != std::floor(h)) return false;
  if (u0 != std::floor(u0) || v0 != std::floor(v0) || u1 - u0 != w || v1 - v0 != h) return false;
  if (u0 < 0 || v0 < 0 || u1 > texture->width || v1 > texture->height) return false;
  const int left = std::max(static_cast<int>(x0), static_cast<int>(target.clip.left));
  const int top = std::max(static_cast<int>(y0), static_cast<int>(target.clip.top));
  const int right = std::min(static_cast<int>(x0 + w), static_cast<int>(target.clip.right));
  const int bottom = std::min(static_cast<int>(y0 + h), static_cast<int>(target.clip.bottom));
  const auto tx = static_cast<int>(u0) - static_cast<int>(x0), ty = static_cast<int>(v0) - static_cast<int>(y0);
  WithStage(target, texture, state, true, [&](auto* tag) {
    using Stage = std::remove_pointer_t<decltype(tag)>;
    using Traits = StageTraits<Stage>;
    if constexpr (Traits::kTexture != kD3DTexNone && Traits::kConst) {
      const Stage stage(target, texture, state, a.color);
      constexpr int kBytes = Traits::kTarget == kD3DTarget32 ? 4 : 2;
      if constexpr (Traits::kTarget == kD3DTarget32 &&
                    (Traits::kBlend == kBlendOff || Traits::kBlend == kBlendNormal || Traits::kBlend == kBlendAdd)) {
        if (stage.white && state.colour == kD3DCombineModulate && state.alpha == kD3DCombineModulate) {
          for (int y = top; y < bottom; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(target.bits + static_cast<std::ptrdiff_t>(y) * target.pitch);
            if constexpr (Traits::kTexture == kD3DTex8888)
              CopyRow32<Traits::kBlend>(row + left,
                                        reinterpret_cast<const std::uint32_t*>(
                                            texture->bits + static_cast<std::ptrdiff_t>(y + ty) * texture->pitch) +
                                            left + tx,
                                        right - left);
            else
              CopyTexelRow32<Traits::kBlend, Traits::kTexture>(row + left, stage.tex, left + tx, y + ty, right - left);
          }
          return;
        }
      }
      if constexpr (Traits::kBlend == kBlendNormal || Traits::kBlend == kBlendAdd) {
        if (!stage.white && state.colour == kD3DCombineModulate && state.alpha == kD3DCombineModulate) {
          // A coloured quad: texel and colour are both 8-bit, so each
          // channel's product is one of 256, taken from a table; the blend
          // is the stage's own.
          int mulA[256], mulR[256], mulG[256], mulB[256];
          for (int i = 0; i < 256; ++i) {
            mulA[i] = Mul88(i << 8, stage.ca);
            mulR[i] = Mul88(i << 8, stage.cr);
            mulG[i] = Mul88(i << 8, stage.cg);
            mulB[i] = Mul88(i << 8, stage.cb);
          }
          for (int y = top; y < bottom; ++y) {
            char* p = reinterpret_cast<char*>(target.bits) + static_cast<std::ptrdiff_t>(y) * target.pitch +
                      static_cast<std::ptrdiff_t>(left) * kBytes;
            for (int x = left; x < right; ++x, p += kBytes) {
              const std::uint32_t t = Texel<Traits::kTexture>(stage.tex, x + tx, y + ty);
              const int alpha = mulA[t >> 24];
              if (alpha == 0) continue;  // the destination stays as it is
              const int r = mulR[(t >> 16) & 255], g = mulG[(t >> 8) & 255], b = mulB[t & 255];
              if constexpr (Traits::kBlend == kBlendNormal) {
                if (alpha == kFull) {
                  Stage::Write(p, (r + 128) >> 8, (g + 128) >> 8, (b + 128) >> 8);
                  continue;
                }
              }
              int pr, pg, pb;
              Stage::Read(p, &pr, &pg, &pb);
              Stage::Write(p, std::min(stage.BlendChannel(r, pr, alpha), 255),
                           std::min(stage.BlendChannel(g, pg, alpha), 255),
                           std::min(stage.BlendChannel(b, pb, alpha), 255));
            }
          }
          return;
        }
      }
      for (int y = top; y < bottom; ++y) {
        char* p = reinterpret_cast<char*>(target.bits) + static_cast<std::ptrdiff_t>(y) * target.pitch +
                  static_cast<std::ptrdiff_t>(left) * kBytes;
        std::uint32_t attrs[2] = {static_cast<std::uint32_t>(left + tx) << 16 | 0x8000u,
                                  static_cast<std::uint32_t>(y + ty) << 16 | 0x8000u};
        for (int x = left; x < right; ++x, p += kBytes, attrs[0] += 0x10000u) stage(p, attrs);
      }
    }
  });
  return true;
}

void D3DRasterLine(const D3DRasterTarget& target, const D3DRasterTexture* texture, const D3DRasterState& state,
                   const D3DTLVERTEX& a, const D3DTLVERTEX& b) {
  if (EmptyClip(target.clip)) return;
  ClipVertex p = FromVertex(a, texture), q = FromVertex(b, texture);
  if (!Finite(p) || !Finite(q)) return;
  // The part of the segment near the target (parametric clip, half a pixel
  // of margin), so that far ends cost nothing.
  const double lo[2] = {target.clip.left - 1.0, target.clip.top - 1.0};
  const double hi[2] = {target.clip.right + 1.0, target.clip.bottom + 1.0};
  const double d[2] = {q.x - p.x, q.y - p.y};
  const double s[2] = {p.x, p.y};
  double t0 = 0.0, t1 = 1.0;
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0) {
      if (s[k] < lo[k] || s[k] > hi[k]) return;
      continue;
    }
    double ta = (lo[k] - s[k]) / d[k], tb = (hi[k] - s[k]) / d[k];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
  }
  if (t0 > t1) return;
  double steps = std::ceil(std::max(std::fabs(d[0]), std::fabs(d[1])));
  if (steps <= 0) return;
  double first = std::ceil(t0 * steps);
  double last = std::min(std::ceil(t1 * steps), steps);  // exclusive: the end is not drawn
  // A segment far longer than any target steps on the grid of its visible
  // part, so that no step count leaves the range of exact integers.
  double base = 0.0, span = 1.0;
  if (steps > 16777216.0) {
    base = t0;
    span = t1 - t0;
    steps = std::ceil(std::max(std::fabs(d[0] * span), std::fabs(d[1] * span)));
    if (steps <= 0) return;
    first = 0;
    last = t1 < 1.0 ? steps + 1 : steps;
  }
  for (double i = first; i < last; i += 1.0) {
    const double t = base + span * (i / steps);
    ClipVertex c{p.x + d[0] * t,        p.y + d[1] * t,        p.a + (q.a - p.a) * t, p.r + (q.r - p.r) * t,
                 p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.u + (q.u - p.u) * t, p.v + (q.v - p.v) * t};
    Pixel(target, texture, state, static_cast<int>(std::floor(c.x + 0.5)), static_cast<int>(std::floor(c.y + 0.5)), c);
  }
}

void D3DRasterPoint(const D3DRasterTarget& target, const D3DRasterTexture* texture, const D3DRasterState& state,
                    const D3DTLVERTEX& a) {
  ClipVertex p = FromVertex(a, texture);
  if (!Finite(p) || std::fabs(p.x) > 1e9 || std::fabs(p.y) > 1e9) return;
  Pixel(target, texture, state, static_cast<int>(std::floor(p.x + 0.5)), static_cast<int>(std::floor(p.y + 0.5)), p);
}

void D3DRasterFill(const D3DRasterTarget& target, const RECT& rect, D3DCOLOR colour) {
  const int r = static_cast<int>((colour >> 16) & 255), g = static_cast<int>((colour >> 8) & 255);
  const int b = static_cast<int>(colour & 255);
  for (LONG y = rect.top; y < rect.bottom; ++y) {
    BYTE* row = target.bits + static_cast<std::ptrdiff_t>(y) * target.pitch;
    for (LONG x = rect.left; x < rect.right; ++x) {
      switch (target.format) {
        case kD3DTarget32:
          PixelStage<kD3DTarget32, kD3DTexNone, kBlendOff, true>::Write(reinterpret_cast<char*>(row + x * 4), r, g, b);
          break;
        case kD3DTarget565:
          PixelStage<kD3DTarget565, kD3DTexNone, kBlendOff, true>::Write(reinterpret_cast<char*>(row + x * 2), r, g, b);
          break;
        case kD3DTarget555:
          PixelStage<kD3DTarget555, kD3DTexNone, kBlendOff, true>::Write(reinterpret_cast<char*>(row + x * 2), r, g, b);
          break;
      }
    }
  }
}
