#pragma once
// A smoke puff that rises along its own path (a natural cubic spline whose
// points its owner adds); its owner moves it by the distance travelled.

#include <memory>

#include "game/bar/NaturalCubicSpline.h"
#include "game/objects/CBaseClass.h"

class CSmoke : public CBaseClass {
 public:
  double mDriftX = 0.0;  // the four values a puff's owner may steer it by
  double mDriftY = 0.0;
  double mSway = 0.0;
  double mSwayPhase = 0.0;
  std::unique_ptr<NaturalCubicSpline> mPath;  // made by LoadImages
  float mDistance = 0.0f;                     // travelled along the path

  CSmoke() = default;
  // The path (empty) and the puff's picture.
  bool LoadImages() override;
};
