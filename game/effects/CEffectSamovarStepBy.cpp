#include "game/effects/CEffectSamovarStepBy.h"

#include "game/bar/CBaseClass.h"
#include "game/bar/CDrinkShape.h"
#include "game/effects/CEffectStepBy.h"
#include "game/effects/CLayerStandart.h"

void CEffectSamovarStepBy::UpdateF(float dt) {
  if (!TargetPresent(mTarget)) {
    RunOut(dt);
    return;
  }
  const auto* drink = dynamic_cast<const CDrinkShape*>(mTarget);
  const double shiftX = drink ? drink->mPictureOffsetX : 0, shiftY = drink ? drink->mPictureOffsetY : 0;
  const Vireo::FPoint at(mTarget->mX + shiftX + mOffsetX, mTarget->mY + shiftY + mOffsetY);
  for (int i = 0; i < mLayerCount; ++i) mLayers[i]->SetPosition(at);
  CEffect::UpdateF(dt);
}

void CEffectSamovarStepBy::ForgetTarget(const CBaseClass* target) {
  if (mTarget == target) mTarget = nullptr;
}
