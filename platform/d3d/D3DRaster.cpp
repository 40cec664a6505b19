#include "platform/d3d/D3DRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/swtri/core/TriangleWalk.h"
#include "platform/d3d/D3DDeviceSettings.h"

namespace {

using Vireo::TriangleSetupVertex;

// One vertex while clipping: position and the six attributes in doubles,
// colours 0..255, u and v in texels.
struct ClipVertex {
  double x, y, a, r, g, b, u, v;
};
constexpr int kMaxClipVertices = 12;

inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
inline int Div255(int v) { return (v + 127) / 255; }
constexpr int kFull = 255 << 8;  // one, in the stage's 8.8 values

// Texel fetches, each to 0xAARRGGBB.
template <int TexFormat>
inline std::uint32_t Texel(const D3DRasterTexture& t, int x, int y) {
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
inline std::uint32_t Sample(const D3DRasterTexture& t, std::int32_t u, std::int32_t v, bool linear) {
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
  const int xa = std::clamp(x0, 0, maxX), xb = std::clamp(x0 + 1, 0, maxX);
  const int ya = std::clamp(y0, 0, maxY), yb = std::clamp(y0 + 1, 0, maxY);
  const std::uint32_t t00 = Texel<TexFormat>(t, xa, ya), t10 = Texel<TexFormat>(t, xb, ya);
  const std::uint32_t t01 = Texel<TexFormat>(t, xa, yb), t11 = Texel<TexFormat>(t, xb, yb);
  const std::uint32_t w00 = (4096 - fu) * (4096 - fv), w10 = fu * (4096 - fv), w01 = (4096 - fu) * fv, w11 = fu * fv;
  std::uint32_t out = 0;
  for (int s = 0; s < 32; s += 8) {
    const std::uint32_t sum = ((t00 >> s) & 255u) * w00 + ((t10 >> s) & 255u) * w10 + ((t01 >> s) & 255u) * w01 +
                              ((t11 >> s) & 255u) * w11;
    out |= ((sum + (1u << 23)) >> 24) << s;
  }
  return out;
}

inline int Pack5(int c) { return (c * 31 + 127) / 255; }
inline int Pack6(int c) { return (c * 63 + 127) / 255; }
inline int Expand5(int c) { return c << 3 | c >> 2; }
inline int Expand6(int c) { return c << 2 | c >> 4; }

// The pixel stage of one target and texture format.
template <int TargetFormat, int TexFormat>
struct PixelStage {
  const D3DRasterTarget& target;
  const D3DRasterTexture* texture;
  const D3DRasterState& state;
  DWORD destBlend;

  PixelStage(const D3DRasterTarget& tg, const D3DRasterTexture* tx, const D3DRasterState& st)
      : target(tg), texture(tx), state(st), destBlend(st.destBlend) {
    if ((st.flaws & kD3DFlawNoAdd) && destBlend == D3DBLEND_ONE) destBlend = D3DBLEND_ZERO;
  }

  // attrs: alpha, red, green, blue (16.16), then u, v (16.16 texels) when
  // textured. Colours and alpha go through the stage as 8.8 values, so that
  // only the final write rounds.
  inline void operator()(char* p, const std::uint32_t* attrs) const {
    auto diffuse = [](std::uint32_t k) {
      const std::int32_t v = (static_cast<std::int32_t>(k) + 0x80) >> 8;
      return v < 0 ? 0 : (v > kFull ? kFull : v);
    };
    int a = diffuse(attrs[0]), r = diffuse(attrs[1]), g = diffuse(attrs[2]), b = diffuse(attrs[3]);
    if (state.flaws & kD3DFlawDropVertexAlpha) a = kFull;
    if constexpr (TexFormat != kD3DTexNone) {
      const std::uint32_t t = Sample<TexFormat>(*texture, static_cast<std::int32_t>(attrs[4]),
                                                static_cast<std::int32_t>(attrs[5]), state.linear);
      int ta = static_cast<int>(t >> 24);
      const int tr = static_cast<int>((t >> 16) & 255), tg = static_cast<int>((t >> 8) & 255);
      const int tb = static_cast<int>(t & 255);
      if (state.flaws & kD3DFlawDropSourceAlpha) ta = 255;
      if (state.colour == kD3DCombineModulate) {
        r = Div255(tr * r);
        g = Div255(tg * g);
        b = Div255(tb * b);
      } else if (state.colour == kD3DCombineTexture) {
        r = tr << 8;
        g = tg << 8;
        b = tb << 8;
      }
      if (state.alpha == kD3DCombineModulate)
        a = Div255(ta * a);
      else if (state.alpha == kD3DCombineTexture)
        a = ta << 8;
    }
    if (state.flaws & kD3DFlawDither) {
      const std::ptrdiff_t offset = p - reinterpret_cast<char*>(target.bits);
      const int bytes = TargetFormat == kD3DTarget32 ? 4 : 2;
      const int d = (((offset % target.pitch) / bytes + offset / target.pitch) & 1) ? 8 << 8 : -(8 << 8);
      r = std::clamp(r + d, 0, kFull);
      g = std::clamp(g + d, 0, kFull);
      b = std::clamp(b + d, 0, kFull);
    }
    int outR, outG, outB;
    if (state.blend) {
      int pr, pg, pb;
      Read(p, &pr, &pg, &pb);
      outR = Blend(r, pr, a);
      outG = Blend(g, pg, a);
      outB = Blend(b, pb, a);
    } else {
      outR = (r + 128) >> 8;
      outG = (g + 128) >> 8;
      outB = (b + 128) >> 8;
    }
    Write(p, std::min(outR, 255), std::min(outG, 255), std::min(outB, 255));
  }

  // source (8.8) x source factor + destination (8 bits) x destination factor,
  // the factors 8.8 of one (kFull).
  inline int Blend(int source, int dest, int alpha) const {
    const std::uint64_t sf = Factor(state.srcBlend, alpha, source);
    const std::uint64_t df = Factor(destBlend, alpha, source);
    constexpr std::uint64_t kScale = std::uint64_t{kFull} * 256;
    const std::uint64_t sum = static_cast<std::uint64_t>(source) * sf + (static_cast<std::uint64_t>(dest) << 8) * df;
    return static_cast<int>((sum + kScale / 2) / kScale);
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

template <int TargetFormat, int TexFormat>
void WalkPolygon(const D3DRasterTarget& target, const D3DRasterTexture* texture, const D3DRasterState& state,
                 const ClipVertex* poly, int n) {
  constexpr int kBytes = TargetFormat == kD3DTarget32 ? 4 : 2;
  constexpr int kCount = TexFormat == kD3DTexNone ? 4 : 6;
  PixelStage<TargetFormat, TexFormat> stage(target, texture, state);
  TriangleSetupVertex s[kMaxClipVertices];
  for (int i = 0; i < n; ++i) s[i] = ToSetup(poly[i], target);
  for (int i = 1; i + 1 < n; ++i) {
    const TriangleSetupVertex tri[3] = {s[0], s[i], s[i + 1]};
    Vireo::TriangleWalk::Walk<2, kCount, kBytes>(tri, target.bits, target.pitch, stage);
  }
}

template <int TargetFormat>
void WalkForTexture(const D3DRasterTarget& target, const D3DRasterTexture* texture, const D3DRasterState& state,
                    const ClipVertex* poly, int n) {
  switch (texture != nullptr ? texture->format : kD3DTexNone) {
    case kD3DTex8888: return WalkPolygon<TargetFormat, kD3DTex8888>(target, texture, state, poly, n);
    case kD3DTex4444: return WalkPolygon<TargetFormat, kD3DTex4444>(target, texture, state, poly, n);
    case kD3DTex565: return WalkPolygon<TargetFormat, kD3DTex565>(target, texture, state, poly, n);
    case kD3DTexPal8: return WalkPolygon<TargetFormat, kD3DTexPal8>(target, texture, state, poly, n);
    default: return WalkPolygon<TargetFormat, kD3DTexNone>(target, nullptr, state, poly, n);
  }
}

void Walk(const D3DRasterTarget& target, const D3DRasterTexture* texture, const D3DRasterState& state,
          const ClipVertex* poly, int n) {
  switch (target.format) {
    case kD3DTarget32: return WalkForTexture<kD3DTarget32>(target, texture, state, poly, n);
    case kD3DTarget565: return WalkForTexture<kD3DTarget565>(target, texture, state, poly, n);
    case kD3DTarget555: return WalkForTexture<kD3DTarget555>(target, texture, state, poly, n);
  }
}

bool EmptyClip(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The pixel stage for one pixel outside the walk (lines and points).
template <int TargetFormat, int TexFormat>
void StagePixel(const D3DRasterTarget& target, const D3DRasterTexture* texture, const D3DRasterState& state, int x,
                int y, const ClipVertex& c) {
  PixelStage<TargetFormat, TexFormat> stage(target, texture, state);
  const std::uint32_t attrs[6] = {
      static_cast<std::uint32_t>(ToFixed(c.a, 0, 255)), static_cast<std::uint32_t>(ToFixed(c.r, 0, 255)),
      static_cast<std::uint32_t>(ToFixed(c.g, 0, 255)), static_cast<std::uint32_t>(ToFixed(c.b, 0, 255)),
      static_cast<std::uint32_t>(ToFixed(c.u, -16383, 16383)), static_cast<std::uint32_t>(ToFixed(c.v, -16383, 16383))};
  constexpr int kBytes = TargetFormat == kD3DTarget32 ? 4 : 2;
  char* p = reinterpret_cast<char*>(target.bits) + static_cast<std::ptrdiff_t>(y) * target.pitch +
            static_cast<std::ptrdiff_t>(x) * kBytes;
  stage(p, attrs);
}

template <int TargetFormat>
void PixelForTexture(const D3DRasterTarget& target, const D3DRasterTexture* texture, const D3DRasterState& state,
                     int x, int y, const ClipVertex& c) {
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
  if (n >= 3) Walk(target, texture, state, poly, n);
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
  const double steps = std::ceil(std::max(std::fabs(d[0]), std::fabs(d[1])));
  if (steps <= 0) return;
  const long first = static_cast<long>(std::ceil(t0 * steps));
  const long last = static_cast<long>(std::min(std::ceil(t1 * steps), steps));  // exclusive: the end is not drawn
  for (long i = first; i < last; ++i) {
    const double t = static_cast<double>(i) / steps;
    ClipVertex c{p.x + d[0] * t,         p.y + d[1] * t,         p.a + (q.a - p.a) * t, p.r + (q.r - p.r) * t,
                 p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.u + (q.u - p.u) * t, p.v + (q.v - p.v) * t};
    Pixel(target, texture, state, static_cast<int>(std::floor(c.x + 0.5)), static_cast<int>(std::floor(c.y + 0.5)),
          c);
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
        case kD3DTarget32: PixelStage<kD3DTarget32, kD3DTexNone>::Write(reinterpret_cast<char*>(row + x * 4), r, g, b); break;
        case kD3DTarget565: PixelStage<kD3DTarget565, kD3DTexNone>::Write(reinterpret_cast<char*>(row + x * 2), r, g, b); break;
        case kD3DTarget555: PixelStage<kD3DTarget555, kD3DTexNone>::Write(reinterpret_cast<char*>(row + x * 2), r, g, b); break;
      }
    }
  }
}
