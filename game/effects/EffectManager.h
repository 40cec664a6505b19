#pragma once
// The keeper of the live effects. Until the effects are built there are none:
// the calls the screens, the play widget and the game objects make exist and
// only count what they were asked.

#include <vector>

namespace Vireo {
class Graphics;
}

class CBaseClass;

class EffectManager {
 public:
  // Builds the effects of a type at (x, y) with that type's further values;
  // the effect's id, or -1 (the stand-in builds none and only records the
  // type).
  int AddEffect(int type, double x, double y, ...);
  // Removes every live effect (a screen, level or mini-game starts or ends,
  // or the parameter table the effects point into is replaced).
  void RemoveAll();
  void UpdateF(float dt);
  // Draws one draw layer of the effects of an owner (-1 every owner).
  void DrawLayer(Vireo::Graphics* g, int layer, int owner);
  // A game object is being destroyed: every effect following it lets go of
  // it (it stops following and runs out where it is), so no effect reads the
  // object after it is gone.
  void ForgetTarget(const CBaseClass* target);

  std::vector<int> mAddedTypes;  // the types asked for, in order
  int mRemoveAllCount = 0;       // how often every effect was removed
  int mUpdateFCount = 0;
  std::vector<int> mDrawnLayers;  // the layers asked for, in order
  int mForgetCount = 0;           // how many objects were forgotten
  const CBaseClass* mLastForgotten = nullptr;
};

// The one effect manager, made on first use.
EffectManager& GetEffectManager();
