#pragma once
// The one-pixel line walk shared by the software image and the surface
// rasterisers: Bresenham over real end points along the major axis, stopped
// at the first step that leaves the end points' bounding box. Plot receives
// whole pixel coordinates (x, y).

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vireo::LineWalk {

inline int Trunc(double v) { return static_cast<int>(v); }

// Along the major axis a (minor axis b). With fractionalStart the error term
// starts at the fractional minor coordinate.
template <typename Plot>
void WalkMajor(double a1, double b1, double a2, double b2, bool fractionalStart, Plot&& plot) {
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
void Walk(double x1, double y1, double x2, double y2, bool fractionalStart, Plot&& plot) {
  if (std::fabs(x2 - x1) > std::fabs(y2 - y1))
    WalkMajor(x1, y1, x2, y2, fractionalStart, plot);
  else
    WalkMajor(y1, x1, y2, x2, fractionalStart, [&](int y, int x) { plot(x, y); });
}

// The anti-aliased walk: two pixels per step along the major axis, the
// coverage of the minor axis in a 16.16 accumulator. plot(x, y, w) receives
// every pixel with its weight 0..255, neighbours included; the caller keeps
// the pixels inside its image. The ends are ordered and the horizontal
// direction chosen by the real coordinates, so the gradient is never
// negative and the walk takes no minor step its end points do not call for.
template <typename Plot>
void WalkAntiAliased(double x1, double y1, double x2, double y2, Plot&& plot) {
  int xs = Trunc(x1), xe = Trunc(x2), ys = Trunc(y1), ye = Trunc(y2);
  if (y2 < y1) {
    std::swap(x1, x2), std::swap(y1, y2);
    std::swap(xs, xe), std::swap(ys, ye);
  }
  int ndx = xe - xs;
  const int ndy = ye - ys;
  double ddx = x2 - x1;
  const double ddy = y2 - y1;
  int dir = 1;
  if (ddx < 0) dir = -1, ndx = -ndx, ddx = -ddx;
  unsigned err = static_cast<unsigned>(Trunc(std::fabs(x1 - xs) * std::fabs(y1 - ys) * 65536.0));
  const auto weight = [&] { return 255u - ((err >> 8) & 255u); };
  unsigned w = weight();
  plot(xs, ys, w);
  int x = xs, y = ys;
  if (ndx >= ndy) {
    if (ndx > 1) {
      const unsigned step = static_cast<unsigned>(Trunc(ddy / ddx * 65536.0));
      for (int i = 0; i < ndx - 1; ++i) {
        err += step;
        if (err >= 0x10000) err &= 0xFFFF, ++y;
        x += dir;
        w = weight();
        plot(x, y, w);
        plot(x, y + 1, 255 - w);
      }
    }
  } else if (ndy > 1) {
    const unsigned step = static_cast<unsigned>(Trunc(ddx / ddy * 65536.0));
    for (int i = 0; i < ndy - 1; ++i) {
      err += step;
      if (err >= 0x10000) err &= 0xFFFF, x += dir;
      ++y;
      w = weight();
      plot(x, y, w);
      plot(x + dir, y, 255 - w);
    }
  }
  plot(xe, ye, w);
}

}  // namespace Vireo::LineWalk
