/*
 * Keeps a trail's layers at a point worked out from the followed object's opaque box, its place
 * and its flight. Each update either hands over to RunOut, when the object or its shape is gone,
 * or computes the point, moves the emitters there and then runs the ordinary effect update. The
 * target and shape pointers are borrowed and are dropped together.
 */
#include "game/effects/CEffectIngredientStepBy.h"

#include <cmath>

#include "game/effects/CEffectStepBy.h"
#include "game/effects/CLayerStandart.h"
#include "game/objects/CBaseClass.h"
#include "game/services/GameParams.h"

namespace {
constexpr int kOpeningPoint = 77;  // point parameter: the cauldron's opening
constexpr int kSlotQuarter = 84;   // the object lifted by a quarter of its height
constexpr int kSlotLow = 93;       // the object whose trail sits 3/8 of its height above the centre
}  // namespace

void CEffectIngredientStepBy::EmitterFor(const CBaseClass& object, const IngredientTrailShape& s, double* outX,
                                         double* outY) {
  const int w = s.mOpaqueWidth, h = s.mOpaqueHeight;
  const double x = object.mX, y = object.mY;
  const double ex = static_cast<double>(w / 2 + s.mOpaqueLeft + object.mLeft);
  const double dy = static_cast<double>(h / 2 + s.mOpaqueTop + object.mTop) - y;
  double yOffset;
  const bool fromAbove = s.mApproachSide == 0 || s.mApproachSide == 2;
  // With h = 80 and dy = 10, the slot lifted by a quarter gets 10 - 20 = -10 and the others get 10
  // - 40 = -30; smaller y is higher on screen.
  if (fromAbove && s.mApproachAngle > 1.0f && s.mClickY < GetParams().GetPoint(kOpeningPoint).y - 220) {
    yOffset = s.mObjectIndex == kSlotQuarter ? dy - h / 4 : dy - h / 2;
  } else {
    const double d = std::hypot(x - s.mPrevX, y - s.mPrevY);
    // The shift grows with the steepness of the flight and is against its vertical direction: with
    // h = 90, straight down gives -30 and straight up +30. An object that has not moved has d = 0
    // and gets no shift, which avoids 0 / 0.
    double t = d == 0 ? 0.0 : std::fabs((y - s.mPrevY) / d) * (h / 3);
    if (y > s.mPrevY) t = -t;
    yOffset = dy + t;
  }
  // This replaces whichever offset was chosen above; h = 80 gives -30.
  if (s.mObjectIndex == kSlotLow) yOffset = -(3 * h) / 8;
  *outX = ex;
  *outY = y + yOffset;
}

void CEffectIngredientStepBy::UpdateF(float dt) {
  if (!TargetPresent(mTarget) || !mShape) {
    RunOut(dt);
    return;
  }
  double x, y;
  EmitterFor(*mTarget, *mShape, &x, &y);
  for (int i = 0; i < mLayerCount; ++i) mLayers[i]->SetPosition(Vireo::FPoint(x, y));
  CEffect::UpdateF(dt);
}

void CEffectIngredientStepBy::ForgetTarget(const CBaseClass* target) {
  if (mTarget != target) return;
  mTarget = nullptr;
  mShape = nullptr;
}
