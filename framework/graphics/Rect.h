#pragma once
// Integer and double rectangles share one template; Rect and FRect are its two
// instances. Right and bottom edges (x + width, y + height) are exclusive.

#include <algorithm>
#include <type_traits>

namespace Vireo {

template <typename T>
struct TRect {
  // Edges are computed one size wider, so that rectangles built from file data
  // near the int limits compare and clip without overflow; results that do not
  // fit wrap back into T.
  using Wide = std::conditional_t<std::is_integral_v<T>, long long, T>;

  T x = 0;
  T y = 0;
  T width = 0;
  T height = 0;

  constexpr TRect() = default;
  constexpr TRect(T px, T py, T w, T h) : x(px), y(py), width(w), height(h) {}

  constexpr Wide Right() const { return Wide(x) + width; }
  constexpr Wide Bottom() const { return Wide(y) + height; }

  constexpr bool Contains(T px, T py) const { return px >= x && px < Right() && py >= y && py < Bottom(); }

  // Strict on all sides: rectangles that only share an edge do not intersect.
  constexpr bool Intersects(const TRect& o) const {
    return o.Right() > x && o.Bottom() > y && o.x < Right() && o.y < Bottom();
  }

  // A negative overlap gives the empty rectangle at the origin; a zero-width
  // or zero-height overlap keeps its position (clipping code relies on it).
  constexpr TRect Intersection(const TRect& o) const {
    Wide left = std::max(x, o.x);
    Wide right = std::min(Right(), o.Right());
    Wide top = std::max(y, o.y);
    Wide bottom = std::min(Bottom(), o.Bottom());
    Wide w = right - left;
    Wide h = bottom - top;
    if (w < 0 || h < 0) return TRect();
    return TRect(T(left), T(top), T(w), T(h));
  }

  // Empty rectangles are not special: their position still widens the union.
  constexpr TRect Union(const TRect& o) const {
    Wide left = std::min(x, o.x);
    Wide top = std::min(y, o.y);
    Wide right = std::max(Right(), o.Right());
    Wide bottom = std::max(Bottom(), o.Bottom());
    return TRect(T(left), T(top), T(right - left), T(bottom - top));
  }

  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

using Rect = TRect<int>;
using FRect = TRect<double>;

}  // namespace Vireo
