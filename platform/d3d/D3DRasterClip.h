#pragma once
// Internal to platform/d3d (not installed).
// Clipping and set-up: a vertex in doubles while it is cut against the
// clip box (Sutherland-Hodgman, one bound at a time), then in the walk's
// 16.16 set-up form, held half a pixel outside the covered centres.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "framework/swtri/core/TriangleRaster.h"
#include "platform/d3d/D3DRaster.h"

namespace D3DRasterInternal {

using Vireo::TriangleSetupVertex;

// One vertex while clipping: position and the six attributes in doubles,
// colours 0..255, u and v in texels.
struct ClipVertex {
  double x, y, a, r, g, b, u, v;
};
constexpr int kMaxClipVertices = 12;

inline bool EmptyClip(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

inline ClipVertex FromVertex(const D3DTLVERTEX& v, const D3DRasterTexture* texture) {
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
inline ClipVertex Cut(ClipVertex p, ClipVertex q, bool onX, double bound) {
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
inline int ClipStep(const ClipVertex* in, int n, ClipVertex* out, bool onX, double bound, double sign,
                    double misclipU) {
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

// v x 65536 rounded half away from zero (as lround, then cut to 32 bits),
// inline: the set-up of every small particle quad rounds eight values a
// vertex. The part after the point, x - trunc(x), is exact. What is not a
// number gives 0, as lround's result did once cut to 32 bits.
inline std::int32_t ToFixed(double v, double lo, double hi) {
  const double x = std::clamp(v, lo, hi) * 65536.0;
  if (std::isnan(x)) return 0;
  const auto whole = static_cast<std::int64_t>(x);
  const double rest = x - static_cast<double>(whole);
  return static_cast<std::int32_t>(whole + (rest >= 0.5 ? 1 : 0) - (rest <= -0.5 ? 1 : 0));
}

inline TriangleSetupVertex ToSetup(const ClipVertex& c, const D3DRasterTarget& target) {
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

}  // namespace D3DRasterInternal
