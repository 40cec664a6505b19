#pragma once
// Integer and double rectangles share one template; Rect and FRect are its two
// instances. Right and bottom edges (x + width, y + height) are exclusive.

#include <algorithm>

namespace Vireo {

template <typename T>
struct TRect {
  T x = 0;
  T y = 0;
  T width = 0;
  T height = 0;

  constexpr TRect() = default;
  constexpr TRect(T px, T py, T w, T h) : x(px), y(py), width(w), height(h) {}

  constexpr bool Contains(T px, T py) const { return px >= x && px < x + width && py >= y && py < y + height; }

  // Strict on all sides: rectangles that only share an edge do not intersect.
  constexpr bool Intersects(const TRect& o) const {
    return o.x + o.width > x && o.y + o.height > y && o.x < x + width && o.y < y + height;
  }

  // A negative overlap gives the empty rectangle at the origin; a zero-width
  // or zero-height overlap keeps its position (clipping code relies on it).
  constexpr TRect Intersection(const TRect& o) const {
    T left = std::max(x, o.x);
    T right = std::min(x + width, o.x + o.width);
    T top = std::max(y, o.y);
    T bottom = std::min(y + height, o.y + o.height);
    T w = right - left;
    T h = bottom - top;
    if (w < 0 || h < 0) return TRect();
    return TRect(left, top, w, h);
  }

  // Empty rectangles are not special: their position still widens the union.
  constexpr TRect Union(const TRect& o) const {
    T left = std::min(x, o.x);
    T top = std::min(y, o.y);
    T right = std::max(x + width, o.x + o.width);
    T bottom = std::max(y + height, o.y + o.height);
    return TRect(left, top, right - left, bottom - top);
  }

  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

using Rect = TRect<int>;
using FRect = TRect<double>;

}  // namespace Vireo
