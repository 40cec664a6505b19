#pragma once
// A firework layer that leaves trail copies of its moving particles, lets
// gravity act only late in each particle's life (with a boost for particles
// born upwards) and fades its particles out twice as fast. At most 3072
// trail copies are made over the layer's life.

#include <vector>

#include "game/effects/CLayerFireworks.h"

class CLayerFireworks1 : public CLayerFireworks {
 public:
  static constexpr int kMaxTrails = 3072;

  int mTrailInterval = 1;  // a copy every this many whole hundredths of age; at least 1
  double mTrailScaleStartX = 1, mTrailScaleStartY = 1;
  double mTrailScaleEndX = 1, mTrailScaleEndY = 1;
  float mGravityStart = 1.0f;     // fraction of the life from which gravity acts
  float mUpBoost = 0;             // extra gravity for particles born upwards
  float mTrailFallStart = 0;      // fraction of a copy's life from which it falls
  std::vector<Particle> mTrails;  // the copies; room for all is taken at the first
  int mTrailCount = 0;            // copies made, never lowered

  // An interval below 1 is taken as 1.
  void SetTrailInterval(int interval) { mTrailInterval = interval < 1 ? 1 : interval; }

  void UpdateF(float dt) override;
  void Draw(Vireo::Graphics* g) override;
  void UpdateParticleState(float dt, int i) override;
  void UpdateParticleMotion(float dt, int i) override;
};
