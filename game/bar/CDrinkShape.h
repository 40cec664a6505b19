#pragma once
// The potion object of the bar, the base of the drink: a game object whose
// picture is displaced by its picture offset (the samovar effect follows the
// drink at that offset), and which adds its own effects: the cloud burst (6),
// the cloud (7), the samovar (23), the cloud trail (30) and the cloud end
// (37), each following it.

#include "game/objects/CBaseClass.h"

class CDrinkShape : public CBaseClass {
 public:
  enum EffectKind {
    EFFECT_DRINK_CLOUD_BURST = 6,
    EFFECT_DRINK_CLOUD = 7,
    EFFECT_SAMOVAR = 23,
    EFFECT_DRINK_CLOUD_TRAIL = 30,
    EFFECT_DRINK_CLOUD_END = 37,
  };

  double mPictureOffsetX = 0.0;  // how far the potion displaces its picture
  double mPictureOffsetY = 0.0;

  // The first drink made tells the samovar effect, below the bar, how a
  // drink displaces its picture.
  CDrinkShape();

  // Adds one of the drink's own effects at its centre, following it; the
  // samovar takes its colour. The effect's id, -1 for another type or none.
  int AddOwnEffect(int type, int colour = 0);
};
