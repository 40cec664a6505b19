#include "game/bar/CDrinkShape.h"

#include "game/effects/EffectManager.h"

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
