#pragma once
// A layer whose every particle gets its own wobble, drawn at birth between
// the description's wave fields and this layer's maximums. A layer that does
// not loop grows its count twice per update and starts only the slots of the
// second growth, so it shows about half of its particles.

#include "framework/graphics/Rect.h"
#include "game/effects/CLayerStandart.h"

class CLayerSin : public CLayerStandart {
 public:
  double mWaveMaxX[4];  // frequency, amplitude, phase, spare
  double mWaveMaxY[4];
  bool mCircular = false;  // the y wobble follows the x phase a quarter turn on

  CLayerSin(const Vireo::FRect& waveMaxX, const Vireo::FRect& waveMaxY);
  ~CLayerSin() override = default;

  void Emit(float dt) override;
  void UpdateParticleMotion(float dt, int i) override;

 private:
  void DrawWobble(int i);
};
