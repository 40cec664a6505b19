#pragma once
// Integer and double points share one template; Point and FPoint are its two
// instances.

namespace Vireo {

template <typename T>
struct TPoint {
  T x = 0;
  T y = 0;

  constexpr TPoint() = default;
  constexpr TPoint(T px, T py) : x(px), y(py) {}

  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

using Point = TPoint<int>;
using FPoint = TPoint<double>;

}  // namespace Vireo
