/*
 * Lets a drink add effects that follow it and supplies the picture offset the samovar effect
 * needs. A target that is not a drink gets an offset of 0.
 */
#include "game/bar/CDrinkShape.h"

#include "game/effects/CEffectSamovarStepBy.h"
#include "game/effects/EffectManager.h"

namespace {

void DrinkPictureShift(const CBaseClass& target, double* x, double* y) {
  const auto* drink = dynamic_cast<const CDrinkShape*>(&target);
  *x = drink ? drink->mPictureOffsetX : 0;
  *y = drink ? drink->mPictureOffsetY : 0;
}

}  // namespace

CDrinkShape::CDrinkShape() {
  // A static local is initialised once, so later drinks do not install the function again.
  static const bool installed = (CEffectSamovarStepBy::SetPictureShift(&DrinkPictureShift), true);
  (void)installed;
}

int CDrinkShape::AddOwnEffect(int type, int colour) {
  EffectManager& effects = GetEffectManager();
  CBaseClass* self = this;
  switch (type) {
    case EFFECT_DRINK_CLOUD_BURST:
    case EFFECT_DRINK_CLOUD:
    case EFFECT_DRINK_CLOUD_TRAIL:
    case EFFECT_DRINK_CLOUD_END: return effects.AddEffect(type, mX, mY, self);
    case EFFECT_SAMOVAR: return effects.AddEffect(type, mX, mY, colour, self);
    default: return -1;
  }
}
