// Software image: one-pixel and anti-aliased lines. The end points lie
// inside the image (the drawing context clips); only the anti-aliased line's
// pixels, whose walk can leave the end points' box, are tested against the
// image's edges.

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/PixelBlend.h"
#include "framework/graphics/Rect.h"
#include "framework/graphics/SaturationTable.h"

namespace Vireo {

using namespace PixelBlend;

namespace {
inline int Trunc(double v) { return static_cast<int>(v); }
}  // namespace

// Horizontal and vertical lines become normal fills whatever the mode.
static bool LineAsFill(MemoryImage* image, double x1, double y1, double x2, double y2, const Color& color,
                       int drawMode) {
  if (y1 == y2) {
    const int left = Trunc(std::min(x1, x2));
    image->FillRect(Rect(left, Trunc(y1), Trunc(std::max(x1, x2)) - left + 1, Trunc(y2 - y1 + 1.0)), color, drawMode);
    return true;
  }
  if (x1 == x2) {
    const int top = Trunc(std::min(y1, y2));
    image->FillRect(Rect(Trunc(x1), top, 1, Trunc(std::max(y1, y2)) - top + 1), color, drawMode);
    return true;
  }
  return false;
}

void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
  if (LineAsFill(this, x1, y1, x2, y2, color, drawMode)) return;
  if (drawMode == Graphics::DRAWMODE_NORMAL) {
    NormalDrawLine(x1, y1, x2, y2, color);
  } else if (drawMode == Graphics::DRAWMODE_ADDITIVE) {
    AdditiveDrawLine(x1, y1, x2, y2, color);
  }
  BitsChanged();
}

void MemoryImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
  if (LineAsFill(this, x1, y1, x2, y2, color, drawMode)) return;
  if (drawMode == Graphics::DRAWMODE_NORMAL) NormalDrawLineAA(x1, y1, x2, y2, color);
  BitsChanged();
}

// Bresenham along the major axis a (minor axis b), over double end points.
// The normal line starts its error term at the fractional minor coordinate;
// the additive one does not (fractionalStart).
template <typename Plot>
static void WalkMajor(double a1, double b1, double a2, double b2, bool fractionalStart, Plot plot) {
  const double minA = std::min(a1, a2), maxA = std::max(a1, a2);
  const double minB = std::min(b1, b2), maxB = std::max(b1, b2);
  const auto outside = [&](int a, int b) { return a < minA || b < minB || a > maxA || b > maxB; };
  double da = a2 - a1, db = b2 - b1;
  if (da < 0) {
    da = -da, db = -db;
    std::swap(a1, a2), std::swap(b1, b2);
  }
  int step = 1;
  if (db < 0) db = -db, step = -1;
  plot(Trunc(a1), Trunc(b1));
  int b = Trunc(b1);
  int a = Trunc(a1 + 1.0);
  int err = Trunc(2.0 * db - da);
  const int incDiag = Trunc((db - da) * 2.0);
  const int incStraight = Trunc(2.0 * db);
  if (fractionalStart) err = Trunc(incStraight * (b1 - Trunc(b1)) + err);
  while (a <= a2) {
    if (err > 0) {
      err += incDiag;
      b += step;
      if (outside(a, b)) return;
    } else {
      err += incStraight;
    }
    plot(a, b);
    a += 1;
  }
}

// A line walks along x when it is wider than tall, else along y.
template <typename Plot>
static void WalkLine(double x1, double y1, double x2, double y2, bool fractionalStart, Plot plot) {
  if (std::fabs(x2 - x1) > std::fabs(y2 - y1))
    WalkMajor(x1, y1, x2, y2, fractionalStart, plot);
  else
    WalkMajor(y1, x1, y2, x2, fractionalStart, [&](int y, int x) { plot(x, y); });
}

// A colour component placed into its channel, rounded: 255 becomes 254.
template <u32 M>
static inline u32 Pack(u32 v) {
  return ((v * M + (M >> 1)) >> 8) & M;
}

void MemoryImage::NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color) {
  u32* bits = GetBits();
  const int w = mWidth;
  const u32 r = Clamp8(color.red), g = Clamp8(color.green), b = Clamp8(color.blue), a = Clamp8(color.alpha);
  if (a == 255) {
    const u32 c = 0xFF000000 | Pack<kR>(r) | Pack<kG>(g) | Pack<kB>(b);
    WalkLine(x1, y1, x2, y2, true, [&](int x, int y) { bits[static_cast<std::size_t>(y) * w + x] = c; });
    return;
  }
  const u32 pre =
      0xFF000000 | Pack<kR>((r * a + 128) >> 8) | Pack<kG>((g * a + 128) >> 8) | Pack<kB>((b * a + 128) >> 8);
  const u32 inv = 256 - a;
  WalkLine(x1, y1, x2, y2, true, [&](int x, int y) {
    u32& d = bits[static_cast<std::size_t>(y) * w + x];
    d = pre + ((((d & kR) * inv) + (kR >> 1)) >> 8 & kR) + ((((d & kG) * inv) + (kG >> 1)) >> 8 & kG) +
        ((((d & kB) * inv) + (kB >> 1)) >> 8 & kB);
  });
}

void MemoryImage::AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color) {
  u32* bits = GetBits();
  const int w = mWidth;
  const std::uint8_t* T = GetSaturationTable();
  const u32 a = Clamp8(color.alpha);
  const u32 r = Clamp8(color.red) * a / 255, g = Clamp8(color.green) * a / 255, b = Clamp8(color.blue) * a / 255;
  WalkLine(x1, y1, x2, y2, false, [&](int x, int y) {
    u32& d = bits[static_cast<std::size_t>(y) * w + x];
    d = 0xFF000000 | static_cast<u32>(T[((d >> 16) & 0xFF) + r]) << 16 |
        static_cast<u32>(T[((d >> 8) & 0xFF) + g]) << 8 | T[(d & 0xFF) + b];
  });
}

void MemoryImage::NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color) {
  u32* bits = GetBits();
  const u32 c = static_cast<u32>(color.ToInt());
  const u32 a1 = Clamp8(color.alpha) + 1;
  int xs = Trunc(x1), xe = Trunc(x2), ys = Trunc(y1), ye = Trunc(y2);
  if (y2 < y1) {
    std::swap(x1, x2), std::swap(y1, y2);
    std::swap(xs, xe), std::swap(ys, ye);
  }
  int ndx = xe - xs, ndy = ye - ys;
  double ddx = x2 - x1, ddy = y2 - y1;
  int dir = 1;
  if (ddx < 0) dir = -1, ndx = -ndx, ddx = -ddx;
  u32 err = static_cast<u32>(Trunc(std::fabs(x1 - xs) * std::fabs(y1 - ys) * 65536.0));

  // The error term starts at the product of both start fractions, so a steep
  // line walking left can step one column past its left end: pixels outside
  // the image are left out, like the neighbours, rather than wrapping onto the
  // row above.
  const auto plot = [&](int x, int y, u32 weight) {
    const u32 wt = (weight * a1) >> 8;
    if (wt == 0 || x < 0 || x >= mWidth || y < 0 || y >= mHeight) return;
    u32& d = bits[static_cast<std::size_t>(y) * mWidth + x];
    d = OverChannel(d, c, wt);
  };
  u32 W = 255 - ((err >> 8) & 255);
  plot(xs, ys, W);
  int x = xs, y = ys;
  if (ndx >= ndy) {
    if (ndx > 1) {
      const u32 step = static_cast<u32>(Trunc(ddy / ddx * 65536.0));
      for (int i = 0; i < ndx - 1; ++i) {
        err += step;
        if (err >= 0x10000) err &= 0xFFFF, ++y;
        x += dir;
        W = 255 - ((err >> 8) & 255);
        plot(x, y, W);
        plot(x, y + 1, 255 - W);
      }
    }
  } else if (ndy > 1) {
    const u32 step = static_cast<u32>(Trunc(ddx / ddy * 65536.0));
    for (int i = 0; i < ndy - 1; ++i) {
      err += step;
      if (err >= 0x10000) err &= 0xFFFF, x += dir;
      ++y;
      W = 255 - ((err >> 8) & 255);
      plot(x, y, W);
      plot(x + dir, y, 255 - W);
    }
  }
  plot(xe, ye, W);
}

}  // namespace Vireo
