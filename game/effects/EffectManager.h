#pragma once
// The keeper of the live effects. Until the effects are built there are none:
// the calls the screens and the game application make exist and do nothing.

namespace Vireo {
class Graphics;
}

class EffectManager {
 public:
  // Removes every live effect (a screen, level or mini-game starts or ends,
  // or the parameter table the effects point into is replaced).
  void RemoveAll();
  void UpdateF(float dt);
  // Draws one draw layer of the effects of an owner (-1 every owner).
  void DrawLayer(Vireo::Graphics* g, int layer, int owner);

  int mRemoveAllCount = 0;  // how often every effect was removed
};

// The one effect manager, made on first use.
EffectManager& GetEffectManager();
