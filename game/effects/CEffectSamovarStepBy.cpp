/*
 * Moves the layers to the drink's centre plus a picture shift and a fixed offset, then runs the
 * ordinary update. The shift comes through one function pointer shared by all effects of this
 * kind; once the target is absent, RunOut takes over.
 */
#include "game/effects/CEffectSamovarStepBy.h"

#include "game/effects/CEffectStepBy.h"
#include "game/effects/CLayerStandart.h"
#include "game/objects/CBaseClass.h"

namespace {
CEffectSamovarStepBy::PictureShift gPictureShift = nullptr;
}

void CEffectSamovarStepBy::SetPictureShift(PictureShift shift) { gPictureShift = shift; }

void CEffectSamovarStepBy::UpdateF(float dt) {
  if (!TargetPresent(mTarget)) {
    RunOut(dt);
    return;
  }
  // Both stay 0 when no function is set, so the emitters then follow the bare centre plus offset.
  double shiftX = 0, shiftY = 0;
  if (gPictureShift) gPictureShift(*mTarget, &shiftX, &shiftY);
  const Vireo::FPoint at(mTarget->mX + shiftX + mOffsetX, mTarget->mY + shiftY + mOffsetY);
  for (int i = 0; i < mLayerCount; ++i) mLayers[i]->SetPosition(at);
  CEffect::UpdateF(dt);
}

void CEffectSamovarStepBy::ForgetTarget(const CBaseClass* target) {
  if (mTarget == target) mTarget = nullptr;
}
