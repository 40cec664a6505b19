#pragma once
// The trail following a hidden object of mini-game 1 on its flight: the
// emitter sits on the object's opaque part, lifted or lowered by how the
// object was approached and by its flight direction.

#include "game/effects/CEffect.h"
#include "game/effects/IngredientTrailShape.h"

class CEffectIngredientStepBy : public CEffect {
 public:
  CBaseClass* mTarget;                 // not owned; null once the object is gone
  const IngredientTrailShape* mShape;  // inside the object; forgotten with it
  double mOffsetX, mOffsetY;

  CEffectIngredientStepBy(int id, CBaseClass* target, const IngredientTrailShape* shape, double offsetX = 0,
                          double offsetY = 0)
      : CEffect(id), mTarget(target), mShape(shape), mOffsetX(offsetX), mOffsetY(offsetY) {}

  void UpdateF(float dt) override;
  void ForgetTarget(const CBaseClass* target) override;

  // The emitter position for the object at its present place.
  static void EmitterFor(const CBaseClass& object, const IngredientTrailShape& shape, double* x, double* y);
};
