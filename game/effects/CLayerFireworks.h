#pragma once
// A layer whose particles' drift is set by their slot index (speed keys in
// percent of the particle count) and then shaped over each particle's life
// (drift scales at fractions of its life).

#include <vector>

#include "framework/graphics/Point.h"
#include "game/effects/CLayerStandart.h"

class CLayerFireworks : public CLayerStandart {
 public:
  std::vector<Vireo::FPoint> mSpeedByIndex;  // drift speed at each key
  std::vector<int> mSpeedKeys;               // percent of the particle count, ascending
  std::vector<float> mDriftScales;           // percent of the base drift at each time point
  std::vector<float> mDriftTimes;            // fractions of the particle's life, ascending
  std::vector<Vireo::FPoint> mBaseDrift;     // per particle: its drift at birth

  ~CLayerFireworks() override = default;
  void UpdateParticleMotion(float dt, int i) override;
  void InitParticle(int i) override;

 protected:
  // The drift change per hundredth of a second between time points k and k + 1.
  void SetDriftAccel(Particle& p, int i, std::size_t k);
  // Steps 1 and 2 of the motion: the drift's segment and the drift itself.
  void ShapeDrift(Particle& p, float dt, int i);
  // The horizontal and vertical wobble of the description.
  void Wobble(Particle& p);
};
