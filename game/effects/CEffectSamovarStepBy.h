#pragma once
// An effect following a drink whose picture the drink displaces: the
// emitters follow the drink's centre plus that displacement plus the offset
// (an object that is no drink displaces nothing).

#include "game/effects/CEffect.h"

class CEffectSamovarStepBy : public CEffect {
 public:
  CBaseClass* mTarget;  // not owned; null once the object is gone
  double mOffsetX, mOffsetY;

  CEffectSamovarStepBy(int id, CBaseClass* target, double offsetX, double offsetY)
      : CEffect(id), mTarget(target), mOffsetX(offsetX), mOffsetY(offsetY) {}

  void UpdateF(float dt) override;
  void ForgetTarget(const CBaseClass* target) override;
};
