/*
 * Draws triangles, lines, points and solid rectangles into a 32-bit or 16-bit target. A triangle
 * is clipped as a polygon and handed to Walk, which selects the code for the two formats. Lines
 * and points are rounded to whole pixels instead and go one by one through Pixel, which tests the
 * clip and then runs the stage. Fills bypass both paths and use only the stage's Write. No state
 * is kept here between calls.
 */
#include "platform/d3d/D3DRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "platform/d3d/D3DRasterClip.h"
#include "platform/d3d/D3DRasterStage.h"
#include "platform/d3d/D3DRasterWalk.h"

using namespace D3DRasterInternal;

namespace {

void Walk(const D3DRasterTarget& target, const D3DRasterTexture* texture, const D3DRasterState& state,
          const ClipVertex* poly, int n, bool constColour, D3DCOLOR colour) {
  WithFormats(target, texture, [&](auto targetTag, auto texTag) {
    WalkFormats<decltype(targetTag)::value, decltype(texTag)::value>(target, texture, state, poly, n, constColour,
                                                                     colour);
  });
}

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
  // The pitch counts bytes, so the row is widened before the multiplication and x is scaled by the
  // pixel size: at a pitch of 2560, pixel (3, 2) of a 32-bit target lies 5120 + 12 = 5132 bytes
  // in.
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
    // A format without a case draws untextured, and the null texture goes with it.
    default: return StagePixel<TargetFormat, kD3DTexNone>(target, nullptr, state, x, y, c);
  }
}

void Pixel(const D3DRasterTarget& target, const D3DRasterTexture* texture, const D3DRasterState& state, int x, int y,
           const ClipVertex& c) {
  // StagePixel forms an address without any check of its own, so this test must come first; right
  // and bottom are exclusive.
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
  // Whole coordinates are pixel centres, so the clip edges sit half a pixel lower: a clip of
  // 0..640 gives -0.5 and 639.5.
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
    // Each pass reads the buffer the last one wrote. Four passes end back in bufA, which poly
    // already points to; an odd number of passes would leave poly on an outdated polygon.
    n = ClipStep(bufA, n, bufB, true, left, 1.0, misclip);
    n = ClipStep(bufB, n, bufA, true, right, -1.0, 0.0);
    n = ClipStep(bufA, n, bufB, false, top, 1.0, 0.0);
    n = ClipStep(bufB, n, bufA, false, bottom, -1.0, 0.0);
  }
  const bool constColour = a.color == b.color && a.color == c.color;
  // Clipping can leave fewer than three vertices, which enclose nothing to draw.
  if (n >= 3) Walk(target, texture, state, poly, n, constColour, a.color);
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
  // Narrows t0..t1 to the part within the bounds on both axes. With x from -101 to 99 and a clip
  // of 0..640, the low bound -1 gives t0 = 100 / 200 = 0.5, and t1 stays 1.
  for (int k = 0; k < 2; ++k) {
    // A segment parallel to this axis's bounds cannot be divided by its zero extent: it is either
    // wholly outside or not limited by them.
    if (d[k] == 0) {
      if (s[k] < lo[k] || s[k] > hi[k]) return;
      continue;
    }
    double ta = (lo[k] - s[k]) / d[k], tb = (hi[k] - s[k]) / d[k];
    // A segment running towards lower coordinates meets the high bound first.
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
  }
  if (t0 > t1) return;
  // One step per pixel of the longer axis, rounded up, so neighbouring samples are at most a pixel
  // apart. From (0, 0) to (2.5, 1) there are 3 steps, drawn at t = 0, 1/3 and 2/3. Coinciding ends
  // give no steps and draw nothing.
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
    // Where the visible part stops short of the segment's end, its last sample is drawn too, hence
    // the extra step; otherwise the end stays exclusive.
    last = t1 < 1.0 ? steps + 1 : steps;
  }
  for (double i = first; i < last; i += 1.0) {
    const double t = base + span * (i / steps);
    ClipVertex c{p.x + d[0] * t,        p.y + d[1] * t,        p.a + (q.a - p.a) * t, p.r + (q.r - p.r) * t,
                 p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.u + (q.u - p.u) * t, p.v + (q.v - p.v) * t};
    // The margin lets through samples just outside the clip, which Pixel drops.
    Pixel(target, texture, state, static_cast<int>(std::floor(c.x + 0.5)), static_cast<int>(std::floor(c.y + 0.5)), c);
  }
}

void D3DRasterPoint(const D3DRasterTarget& target, const D3DRasterTexture* texture, const D3DRasterState& state,
                    const D3DTLVERTEX& a) {
  ClipVertex p = FromVertex(a, texture);
  // The limit keeps the rounded position within an int, as converting a larger double would be
  // undefined.
  if (!Finite(p) || std::fabs(p.x) > 1e9 || std::fabs(p.y) > 1e9) return;
  Pixel(target, texture, state, static_cast<int>(std::floor(p.x + 0.5)), static_cast<int>(std::floor(p.y + 0.5)), p);
}

// The rectangle is not held to target.clip, so it must already lie within the target's memory.
// Right and bottom are exclusive, an empty rectangle writes nothing, and the colour's alpha is not
// used.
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
