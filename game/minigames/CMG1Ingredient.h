#pragma once
// One hidden object of mini-game 1. For now it holds only what the effect
// following a found object reads: its slot and the shape of its picture and
// flight (the trail's emitter sits on the picture's opaque part and leans
// with the flight), besides the game object's box, centre and picture.

#include "game/bar/CBaseClass.h"
#include "game/effects/IngredientTrailShape.h"

class CMG1Ingredient : public CBaseClass {
 public:
  // The opaque box, approach, click and previous centre the trail reads;
  // its mObjectIndex is the object's slot, from 0.
  IngredientTrailShape mTrail;

  explicit CMG1Ingredient(int objectIndex) { mTrail.mObjectIndex = objectIndex; }

  int ObjectIndex() const { return mTrail.mObjectIndex; }
};
