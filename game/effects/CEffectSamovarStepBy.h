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

  // How far the followed object displaces its picture: the drinks, which
  // stand above the effects, set it when the first is made; while it is
  // unset nothing is displaced.
  using PictureShift = void (*)(const CBaseClass& target, double* x, double* y);
  static void SetPictureShift(PictureShift shift);
};
