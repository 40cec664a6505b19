#pragma once
// One particle system: a pool of particle records driven by the layer's own
// copy of an emitter description. Each fractional update starts new
// particles at the description's rate, runs every live particle through its
// fade phases, its scale animation and its motion; Draw shows them in one of
// seven draw modes. A layer loops (dead particles are born again) or runs
// once. The variants replace the virtual steps.
//
// The pool is allocated once, in SetDesc, for the description's particle
// count, which the layer's copy holds to 0 to 3072; no slot past it is used.

#include <memory>

#include "framework/graphics/Point.h"
#include "game/effects/EmitterDesc.h"
#include "game/effects/Particle.h"

namespace Vireo {
class Graphics;
}

class CLayerStandart {
 public:
  static constexpr int kMaxParticles = 3072;
  // What one layer may cover in one frame, in screens (the clip rectangle's
  // area): particles past it are left out of that frame, so damaged scales
  // or counts cannot make a frame take seconds.
  static constexpr int kMaxDrawnScreens = 16;

  EmitterDesc* mDesc = nullptr;  // owned; null until SetDesc
  std::unique_ptr<Particle[]> mParticles;
  int mPoolSize = 0;  // records in the pool
  float mCount = 0;   // slots started; slots below (int) mCount are live
  float mPrevCount = 0;
  float mTime = 0;
  bool mLoop = false;
  bool mFinish = false;

  CLayerStandart() = default;
  CLayerStandart(const CLayerStandart&) = delete;
  CLayerStandart& operator=(const CLayerStandart&) = delete;

  virtual ~CLayerStandart();
  // A new copy of desc, its particle count held to 0 to 3072 and a rate that
  // is not finite taken as 0; a pool of that many records; the time 0.
  virtual void SetDesc(const EmitterDesc& desc);
  virtual void UpdateF(float dt);
  virtual void Draw(Vireo::Graphics* g);
  virtual void Emit(float dt);
  virtual void UpdateParticleState(float dt, int i);
  virtual void UpdateParticleScale(float dt, int i);
  virtual void UpdateParticleMotion(float dt, int i);
  virtual void InitParticle(int i);

  // Off for a looping layer sets the finish flag instead (its particles run
  // out, no more start).
  void SetLoop(bool on);
  // Every started slot is dead (also when none was started).
  bool IsFinished() const;
  // The emitter position; the origin too while it is still (0, 0).
  void SetPosition(const Vireo::FPoint& p);
  // Layers drawn on drawLayer put every started particle back at the emitter
  // plus its spawn offset (not while finishing).
  void SnapToEmitter(int drawLayer);

  int MaxParticles() const { return mDesc ? mDesc->mMaxParticles : 0; }
  // The number of live slots, (int) mCount.
  int LiveCount() const { return static_cast<int>(mCount); }

 protected:
  // mCount grows by the rate x dt, held to the particle count.
  void GrowCount(float dt);
  // The colour step of InitParticle: red, green and blue of the particle.
  void InitColor(Particle& p, int i);
  // The launch step of InitParticle: the emission angle (given back) and the
  // spawn point with its spread.
  float InitLaunch(Particle& p, int i);
  // The flight step of InitParticle, from the emission angle's cosine and
  // sine: spin, gravity, velocity, colour, fades and hold, in that order of
  // draws. Gives the fade-in and fade-out times together.
  float InitFlight(Particle& p, int i, float c, float s);
  // The scale step of InitParticle.
  void InitScale(Particle& p, int i);
  // The six wobble-free motion steps shared by the variants: gravity,
  // motion vector and spin.
  void ApplyGravityVelocitySpin(Particle& p, float dt, bool spin);
};

// An opaque colour from hue (degrees), saturation and value (percent);
// black for a hue of 360 or more or below 0.
Vireo::Color ColorFromHSV(float hue, float saturation, float value);
