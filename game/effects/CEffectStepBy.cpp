/*
 * Places each layer from the target's position before the ordinary update runs, so that the update
 * works with the new place. An absent target leads to RunOut instead.
 */
#include "game/effects/CEffectStepBy.h"

#include "game/effects/CLayerStandart.h"
#include "game/objects/CBaseClass.h"

bool TargetPresent(const CBaseClass* target) { return target && (target->mVisible || target->mAlpha > 0); }

void CEffectStepBy::UpdateF(float dt) {
  if (!TargetPresent(mTarget)) {
    RunOut(dt);
    return;
  }
  const double x = mTarget->mX + mOffsetX, y = mTarget->mY + mOffsetY;
  for (int i = 0; i < mLayerCount; ++i) {
    CLayerStandart* layer = mLayers[i];
    if (mMoveDrawOffset) {
      // The shift is the travel since the recorded origin: origin 100, target 130 and offset 5
      // give 35.
      layer->mDesc->mDrawOffsetX = mTarget->mX - layer->mDesc->mOriginX + mOffsetX;
      layer->mDesc->mDrawOffsetY = mTarget->mY - layer->mDesc->mOriginY + mOffsetY;
    } else {
      layer->SetPosition(Vireo::FPoint(x, y));
    }
  }
  CEffect::UpdateF(dt);
}

void CEffectStepBy::ForgetTarget(const CBaseClass* target) {
  if (mTarget == target) mTarget = nullptr;
}

void CEffectPuff::UpdateF(float dt) {
  // Snapping comes before the emitters move, so these particles take the emitter position of the
  // previous update. Layers with a draw layer other than 6 ignore the call.
  for (int i = 0; i < mLayerCount; ++i) mLayers[i]->SnapToEmitter(6);
  CEffectStepBy::UpdateF(dt);
}
