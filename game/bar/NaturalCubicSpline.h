#pragma once
// An open natural cubic spline through control points (second derivative 0
// at both ends), parameterised by the point index, sampled a fixed number of
// times per segment; its length and the point at a length are measured along
// the samples. Paths of flying and rising objects follow it.

#include <vector>

#include "framework/graphics/Point.h"

class NaturalCubicSpline {
 public:
  NaturalCubicSpline() = default;

  // Samples per segment (at least 1); recomputes the curve.
  void SetStepsPerSegment(int steps);
  // Appends a control point (kept as floats) and recomputes the curve.
  void AddPoint(double x, double y);
  // Forgets every control point, keeping the samples per segment.
  void Clear();
  float GetLength() const { return mLength; }
  // The point at that arc length along the samples: below 0 the first
  // control point, beyond the length the last, with one point that point.
  Vireo::FPoint GetPointAtLength(float distance) const;

  int GetPointCount() const { return static_cast<int>(mPointsX.size()); }
  const std::vector<Vireo::FPoint>& GetSamples() const { return mSamples; }

 private:
  void Recompute();

  int mSteps = 24;
  std::vector<float> mPointsX;
  std::vector<float> mPointsY;
  std::vector<Vireo::FPoint> mSamples;
  std::vector<float> mSampleLengths;  // arc length at each sample
  float mLength = 0.0f;
};
