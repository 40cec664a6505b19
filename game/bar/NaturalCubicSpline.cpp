/*
 * Turns control points into a dense chain of straight pieces with a running length at each sample.
 * Every change of the points or the step count goes through Recompute, which solves x and y
 * separately and rebuilds all samples, so lookups never see stale data. GetPointAtLength then only
 * searches the lengths and interpolates.
 */
#include "game/bar/NaturalCubicSpline.h"

#include <algorithm>
#include <cmath>

namespace {
// The cubic (a + b t + c t^2 + d t^3) of each segment of one coordinate, from
// the tridiagonal system of a natural spline with unit parameter steps.
struct Cubic {
  // The value at t = 0 is a and the slope there is b; t runs from 0 to 1 within a segment.
  float a, b, c, d;
  float At(float t) const { return ((d * t + c) * t + b) * t + a; }
};

// Needs at least two values, which Recompute ensures. A forward sweep fills gamma and delta, and
// the backward sweep yields D, the slope at each point.
std::vector<Cubic> Solve(const std::vector<float>& v) {
  const int n = static_cast<int>(v.size()) - 1;
  std::vector<float> gamma(n + 1), delta(n + 1), D(n + 1);
  gamma[0] = 0.5f;
  for (int i = 1; i < n; ++i) gamma[i] = 1.0f / (4.0f - gamma[i - 1]);
  gamma[n] = 1.0f / (2.0f - gamma[n - 1]);
  delta[0] = 3.0f * (v[1] - v[0]) * gamma[0];
  for (int i = 1; i < n; ++i) delta[i] = (3.0f * (v[i + 1] - v[i - 1]) - delta[i - 1]) * gamma[i];
  delta[n] = (3.0f * (v[n] - v[n - 1]) - delta[n - 1]) * gamma[n];
  D[n] = delta[n];
  for (int i = n - 1; i >= 0; --i) D[i] = delta[i] - gamma[i] * D[i + 1];
  std::vector<Cubic> cubics(n);
  // Each cubic meets the next point with that point's slope. For the values 0 and 1 both slopes
  // come out as 1 and c and d as 0, a straight line.
  for (int i = 0; i < n; ++i)
    cubics[i] = Cubic{v[i], D[i], 3.0f * (v[i + 1] - v[i]) - 2.0f * D[i] - D[i + 1],
                      2.0f * (v[i] - v[i + 1]) + D[i] + D[i + 1]};
  return cubics;
}
}  // namespace

void NaturalCubicSpline::SetStepsPerSegment(int steps) {
  mSteps = std::max(1, steps);
  Recompute();
}

void NaturalCubicSpline::AddPoint(double x, double y) {
  mPointsX.push_back(static_cast<float>(x));
  mPointsY.push_back(static_cast<float>(y));
  Recompute();
}

void NaturalCubicSpline::Clear() {
  mPointsX.clear();
  mPointsY.clear();
  Recompute();
}

void NaturalCubicSpline::Recompute() {
  mSamples.clear();
  mSampleLengths.clear();
  mLength = 0.0f;
  if (mPointsX.empty()) return;
  if (mPointsX.size() == 1) {
    mSamples.push_back(Vireo::FPoint(mPointsX[0], mPointsY[0]));
    mSampleLengths.push_back(0.0f);
    return;
  }
  const std::vector<Cubic> xs = Solve(mPointsX);
  const std::vector<Cubic> ys = Solve(mPointsY);
  mSamples.push_back(Vireo::FPoint(xs[0].At(0.0f), ys[0].At(0.0f)));
  mSampleLengths.push_back(0.0f);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    // Starts at 1 because t = 0 is the previous segment's last sample; three points at 24 steps
    // give 49 samples.
    for (int j = 1; j <= mSteps; ++j) {
      const float t = static_cast<float>(j) / static_cast<float>(mSteps);
      const Vireo::FPoint p(xs[i].At(t), ys[i].At(t));
      // This reference is used up before push_back, which may move the samples.
      const Vireo::FPoint& q = mSamples.back();
      mLength += static_cast<float>(std::hypot(p.x - q.x, p.y - q.y));
      mSamples.push_back(p);
      mSampleLengths.push_back(mLength);
    }
  }
}

Vireo::FPoint NaturalCubicSpline::GetPointAtLength(float distance) const {
  if (mPointsX.empty()) return Vireo::FPoint();
  // Written as a negation so that a distance that is not a number also gives the first point.
  if (mPointsX.size() == 1 || !(distance > 0.0f)) return Vireo::FPoint(mPointsX.front(), mPointsY.front());
  if (distance >= mLength) return Vireo::FPoint(mPointsX.back(), mPointsY.back());
  // The first sample at or beyond the distance, and the straight piece
  // before it.
  const auto at = std::lower_bound(mSampleLengths.begin(), mSampleLengths.end(), distance);
  const std::size_t i = std::max<std::size_t>(1, static_cast<std::size_t>(at - mSampleLengths.begin()));
  const float from = mSampleLengths[i - 1];
  const float piece = mSampleLengths[i] - from;
  // With samples at lengths 10 and 14, a distance of 11 gives 0.25; a piece of no length gives 0
  // instead of a division by 0.
  const double f = piece > 0.0f ? (distance - from) / piece : 0.0;
  const Vireo::FPoint& a = mSamples[i - 1];
  const Vireo::FPoint& b = mSamples[i];
  return Vireo::FPoint(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f);
}
