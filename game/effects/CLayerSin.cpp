/*
 * Draws wobble values for each particle at birth and uses them in place of the description's
 * shared ones when the particle moves. DrawWobble must follow InitParticle, which clears the wave
 * values.
 */
#include "game/effects/CLayerSin.h"

#include <cmath>

#include "game/effects/EffectMath.h"
#include "game/services/GameHelpers.h"

using effects::Narrow;

CLayerSin::CLayerSin(const Vireo::FRect& waveMaxX, const Vireo::FRect& waveMaxY)
    : mWaveMaxX{waveMaxX.x, waveMaxX.y, waveMaxX.width, waveMaxX.height},
      mWaveMaxY{waveMaxY.x, waveMaxY.y, waveMaxY.width, waveMaxY.height} {}

void CLayerSin::DrawWobble(int i) {
  const EmitterDesc& d = *mDesc;
  double* w = mParticles[i].mWave;
  w[0] = RandomFloat(Narrow(d.mWaveFreqX), Narrow(mWaveMaxX[0]));
  w[1] = RandomFloat(Narrow(d.mWaveAmpX), Narrow(mWaveMaxX[1]));
  w[2] = RandomFloat(Narrow(d.mWavePhaseX), Narrow(mWaveMaxX[2]));
  w[4] = RandomFloat(Narrow(d.mWaveFreqY), Narrow(mWaveMaxY[0]));
  w[5] = RandomFloat(Narrow(d.mWaveAmpY), Narrow(mWaveMaxY[1]));
  w[6] = RandomFloat(Narrow(d.mWavePhaseY), Narrow(mWaveMaxY[2]));
}

void CLayerSin::Emit(float dt) {
  GrowCount(dt);
  if (!mLoop) {
    // The slots of the first growth are never started; the modes that draw
    // dead slots must not show them as the white records they were made.
    for (int i = LiveCount() - 1; i >= static_cast<int>(mPrevCount); --i) mParticles[i].mColor.alpha = 0;
    // The base grows the count again: at a growth of 1 per update it goes from 0 to 1 above and to
    // 2 here, so slot 1 starts and slot 0 does not.
    CLayerStandart::Emit(dt);
    for (int i = LiveCount() - 1; i >= static_cast<int>(mPrevCount); --i) DrawWobble(i);
    return;
  }
  if (mFinish || mCount <= 0) return;
  for (int i = 0; i < mDesc->mMaxParticles && static_cast<float>(i) < mCount; ++i) {
    Particle& p = mParticles[i];
    // A dead slot restarts at the next update; the description's respawn delay is not consulted.
    if (p.mState != PARTICLE_DEAD) continue;
    p.Reset();
    InitParticle(i);
    DrawWobble(i);
  }
}

void CLayerSin::UpdateParticleMotion(float dt, int i) {
  Particle& p = mParticles[i];
  const double* w = p.mWave;
  p.mX += p.mDriftX * dt;
  p.mY += p.mDriftY * dt;
  if (w[1] != 0) p.mX += std::sin(Narrow(p.mAge * w[0] - w[2])) * w[1];
  if (w[5] != 0) {
    // The added quarter turn makes the y step a negative cosine against the x sine, so equal
    // frequencies and amplitudes trace a circle.
    const double phase = mCircular ? w[2] + 1.570796012878418 : w[6];
    p.mY += std::sin(Narrow(p.mAge * w[4] - phase)) * w[5];
  }
  ApplyGravityVelocitySpin(p, dt, true);
}
