#pragma once
// Internal to game/effects: conversions that keep outside numbers (values
// from the parameter table and what they grow into) defined. A double beyond
// the float range becomes the infinity of its sign, a float beyond the int
// range is held to it (not-a-number as 0), so no conversion is undefined.

#include <cfloat>
#include <climits>
#include <cmath>

namespace effects {

inline float Narrow(double v) {
  if (v > FLT_MAX) return INFINITY;
  if (v < -FLT_MAX) return -INFINITY;
  return static_cast<float>(v);
}

inline int Truncate(double v) {
  if (!(v == v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

// a + b held to the int range.
inline int AddHeld(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

// a - b held to the int range.
inline int SubtractHeld(int a, int b) {
  const long long difference = static_cast<long long>(a) - b;
  if (difference > INT_MAX) return INT_MAX;
  if (difference < INT_MIN) return INT_MIN;
  return static_cast<int>(difference);
}

// Whether a position can be drawn: finite and within the int range, with
// room left for the picture's size that the drawing adds to it.
constexpr double kDrawLimit = 1.0e9;
inline bool Drawable(double x, double y) {
  return std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= kDrawLimit && std::fabs(y) <= kDrawLimit;
}

// Whether a transform of this scale and rotation can be drawn: finite, and
// a scale that keeps the picture within the int range.
inline bool DrawableTransform(double scaleX, double scaleY, double rotation) {
  constexpr double kScaleLimit = 1.0e5;
  return std::isfinite(rotation) && std::isfinite(scaleX) && std::isfinite(scaleY) &&
         std::fabs(scaleX) <= kScaleLimit && std::fabs(scaleY) <= kScaleLimit;
}

constexpr float kPi = 3.1415927f;

}  // namespace effects
