#pragma once
// Effects that follow a game object: every update the layers' emitters move
// to the object's centre plus an offset (or, in draw-offset mode, the
// layers are drawn shifted by the object's travel). While the object is not
// present (gone, or invisible with its alpha at 0) the layers run out and
// the effect then asks to be removed. The puff follows a drink and is drawn
// with the seat of the drink's slot.

#include "game/effects/CEffect.h"

class CEffectStepBy : public CEffect {
 public:
  CBaseClass* mTarget;  // not owned; null once the object is gone
  double mOffsetX, mOffsetY;
  bool mMoveDrawOffset = false;

  CEffectStepBy(int id, CBaseClass* target, double offsetX, double offsetY)
      : CEffect(id), mTarget(target), mOffsetX(offsetX), mOffsetY(offsetY) {}

  void UpdateF(float dt) override;
  void ForgetTarget(const CBaseClass* target) override;
};

class CEffectPuff : public CEffectStepBy {
 public:
  int mOwnerId = 0;  // the drink's slot number

  using CEffectStepBy::CEffectStepBy;
  void UpdateF(float dt) override;
  int GetOwnerId() const override { return mOwnerId; }
};

// Whether a followed object is there: not null, and visible or not yet faded out.
bool TargetPresent(const CBaseClass* target);
