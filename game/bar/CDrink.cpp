#include "game/bar/CDrink.h"

#include "game/effects/EffectManager.h"

int CDrink::AddPuff(bool withCloud, bool variant) {
  // The recipe takes the drink itself and reads its slot as the owner id.
  return GetEffectManager().AddEffect(EFFECT_PUFF, mX, mY, this, withCloud, variant);
}
