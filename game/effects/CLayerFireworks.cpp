/*
 * Gives each particle a drift chosen by its slot, then bends that drift over its life in straight
 * segments. Birth stores the base drift per slot, and the motion step scales that stored value
 * anew for each segment, so the base must be kept apart from the particle's changing drift.
 */
#include "game/effects/CLayerFireworks.h"

#include <cmath>

#include "game/effects/EffectMath.h"
#include "game/services/GameHelpers.h"

using effects::Narrow;

void CLayerFireworks::InitParticle(int i) {
  const EmitterDesc& d = *mDesc;
  const int max = d.mMaxParticles;
  if (mBaseDrift.size() < static_cast<std::size_t>(max)) mBaseDrift.insert(mBaseDrift.end(), max, Vireo::FPoint());
  Particle& p = mParticles[i];
  const std::size_t slot = static_cast<std::size_t>(i);

  const float a = InitLaunch(p, i);
  p.mAngle = a;
  p.mRotation = a;
  const float c = std::cos(a), s = std::sin(a);

  if (!mSpeedByIndex.empty() && mSpeedByIndex.size() == mSpeedKeys.size()) {
    // Slot 10 of 40 is at 25 percent; with keys 0 and 50 it gets the speed halfway between theirs.
    // The search runs from the last key down, so it stops at the highest key not above the
    // percentage.
    const int percent = i * 100 / max;
    for (std::size_t k = mSpeedKeys.size(); k-- > 0;) {
      if (mSpeedKeys[k] > percent) continue;
      Vireo::FPoint speed = mSpeedByIndex[k];
      if (k + 1 < mSpeedKeys.size()) {
        const double k0 = mSpeedKeys[k], k1 = mSpeedKeys[k + 1];
        const Vireo::FPoint& s1 = mSpeedByIndex[k + 1];
        const double t = k1 == k0 ? 0.0 : (percent - k0) / (k1 - k0);
        speed = {speed.x + (s1.x - speed.x) * t, speed.y + (s1.y - speed.y) * t};
      }
      p.mDriftX = speed.x * c;
      p.mDriftY = speed.y * -s;
      mBaseDrift[slot] = {p.mDriftX, p.mDriftY};
      break;
    }
  }

  const float fades = InitFlight(p, i, c, s);
  // The life must be known before SetDriftAccel, which turns life fractions into ages.
  p.mLife = fades + p.mHoldTime;

  if (mDriftScales.size() >= 2 && mDriftScales.size() == mDriftTimes.size()) SetDriftAccel(p, i, 0);
  InitScale(p, i);
  for (double& w : p.mWave) w = 0;
}

void CLayerFireworks::SetDriftAccel(Particle& p, int i, std::size_t k) {
  const Vireo::FPoint& base = mBaseDrift[static_cast<std::size_t>(i)];
  const double t0 = static_cast<double>(mDriftTimes[k]) * p.mLife;
  const double t1 = static_cast<double>(mDriftTimes[k + 1]) * p.mLife;
  // A base of 2 going from 100 to 50 percent between ages 0 and 100 changes by (1 - 2) / 100 =
  // -0.01 per hundredth.
  p.mDriftAccelX = (mDriftScales[k + 1] * base.x / 100 - mDriftScales[k] * base.x / 100) / (t1 - t0);
  p.mDriftAccelY = (mDriftScales[k + 1] * base.y / 100 - mDriftScales[k] * base.y / 100) / (t1 - t0);
}

void CLayerFireworks::ShapeDrift(Particle& p, float dt, int i) {
  if (mDriftScales.size() == mDriftTimes.size() && static_cast<std::size_t>(i) < mBaseDrift.size()) {
    // The first segment whose end is not yet passed applies. Past the last time point none
    // matches, and the acceleration set last stays in force.
    for (std::size_t k = 0; k + 1 < mDriftTimes.size(); ++k) {
      if (p.mAge <= mDriftTimes[k + 1] * p.mLife) {
        SetDriftAccel(p, i, k);
        break;
      }
    }
  }
  // The delay is compared with the layer's time, not the particle's age.
  if (mTime > mDesc->mDriftDelay) {
    p.mDriftX += p.mDriftAccelX * dt;
    p.mDriftY += p.mDriftAccelY * dt;
    p.mX += p.mDriftX * dt;
    p.mY += p.mDriftY * dt;
  }
}

void CLayerFireworks::Wobble(Particle& p) {
  const EmitterDesc& d = *mDesc;
  if (d.mWaveAmpX != 0) p.mX += std::sin(Narrow(p.mAge * d.mWaveFreqX - d.mWavePhaseX)) * d.mWaveAmpX;
  if (d.mWaveAmpY != 0) p.mY += std::sin(Narrow(p.mAge * d.mWaveFreqY - d.mWavePhaseY)) * d.mWaveAmpY;
}

void CLayerFireworks::UpdateParticleMotion(float dt, int i) {
  Particle& p = mParticles[i];
  ShapeDrift(p, dt, i);
  Wobble(p);
  // Spin is left out, so this motion keeps the rotation at the launch angle.
  ApplyGravityVelocitySpin(p, dt, false);
}
