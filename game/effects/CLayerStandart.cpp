/*
 * Runs a pool of particles from one private copy of an emitter description. SetDesc sizes the pool
 * and must come first, since updates do nothing without a description. Each update advances the
 * layer's time, lets Emit start particles after the start delay, then takes each particle that is
 * not dead through state, scale, age and motion. Subclasses replace single steps and reuse the
 * Init helpers. Ages and times are in hundredths of a second.
 */
#include "game/effects/CLayerStandart.h"

#include <algorithm>
#include <cmath>

#include "game/effects/EffectMath.h"
#include "game/services/GameHelpers.h"

using effects::Narrow;
using effects::Truncate;

CLayerStandart::~CLayerStandart() { delete mDesc; }

void CLayerStandart::SetDesc(const EmitterDesc& desc) {
  // The copy is made before the old description is deleted, so the layer's own description may be
  // passed in.
  auto* copy = new EmitterDesc(desc);
  // The count sizes the pool and the rate grows the live count: neither may
  // take the layer past its records.
  copy->mMaxParticles = std::clamp(copy->mMaxParticles, 0, kMaxParticles);
  // An infinite or NaN rate would spoil the live count, so such a layer emits nothing.
  if (!std::isfinite(copy->mEmitRate)) copy->mEmitRate = 0;
  delete mDesc;
  mDesc = copy;
  mParticles = std::make_unique<Particle[]>(static_cast<std::size_t>(copy->mMaxParticles));
  mPoolSize = copy->mMaxParticles;
  mCount = mPrevCount = 0;
  mTime = 0;
}

void CLayerStandart::UpdateF(float dt) {
  if (!mDesc) return;
  mTime += dt;
  if (mTime < mDesc->mStartDelay) return;
  // A looping layer goes on calling Emit when its count is full, because dead slots below the
  // count must be restarted.
  if (mLoop || mCount < static_cast<float>(mDesc->mMaxParticles)) Emit(dt);
  for (int i = LiveCount() - 1; i >= 0; --i) {
    Particle& p = mParticles[i];
    if (p.mState == PARTICLE_DEAD) continue;
    UpdateParticleState(dt, i);
    if (p.mScalePhase != SCALE_STILL) UpdateParticleScale(dt, i);
    // The age advances before the motion, so a particle's first motion step already sees an age of
    // dt instead of 0.
    p.mAge += dt;
    UpdateParticleMotion(dt, i);
  }
}

void CLayerStandart::GrowCount(float dt) {
  mPrevCount = mCount;
  const float max = static_cast<float>(mDesc->mMaxParticles);
  // The count is a float so that slow rates add up: 0.25 per update starts to fill the next slot
  // only after four updates. A sum overflowing upwards becomes the maximum, while NaN keeps the
  // old count.
  const float grown = mCount + mDesc->mEmitRate * dt;
  // A negative rate or time step never takes the count below 0.
  mCount = std::isfinite(grown) ? std::clamp(grown, 0.0f, max) : (grown > 0 ? max : mCount);
}

void CLayerStandart::Emit(float dt) {
  GrowCount(dt);
  const int max = mDesc->mMaxParticles;
  if (!mLoop) {
    for (int i = LiveCount() - 1; i >= static_cast<int>(mPrevCount); --i) InitParticle(i);
    return;
  }
  if (mFinish || mCount <= 0) return;
  for (int i = 0; i < max && static_cast<float>(i) < mCount; ++i) {
    Particle& p = mParticles[i];
    // The delay runs from the last birth, not from the death: born at 100 with a delay of 50 and
    // dead at 130, a slot waits until the time is past 150. A slot that was never born skips the
    // wait.
    const bool due = p.mState == PARTICLE_DEAD && p.mNextBirth < mTime;
    if (!due && p.mBirthCount != 0) continue;
    p.Reset();
    p.mNextBirth = mTime + mDesc->mRespawnDelay;
    InitParticle(i);
    p.mBirthCount += 1;
    // The growth is added after InitParticle, which sets the scale. The amount is kept in the
    // layer's description, so it rises with each birth in any slot: 0.1 with a step of 0.05 adds
    // 0.1, 0.15, then 0.2.
    if (mDesc->mGrowOnRespawn) {
      p.mScaleX += mDesc->mGrowX;
      p.mScaleY += mDesc->mGrowY;
      mDesc->mGrowX += mDesc->mGrowStepX;
      mDesc->mGrowY += mDesc->mGrowStepY;
    }
  }
}

void CLayerStandart::InitParticle(int i) {
  const EmitterDesc& d = *mDesc;
  Particle& p = mParticles[i];

  const float a = InitLaunch(p, i);
  const float c = std::cos(a);
  const float s = std::sin(a);

  if (d.mDriftRange) {
    Vireo::FPoint drift;
    const Vireo::FPoint low(Narrow(d.mDriftRange[0].x), Narrow(d.mDriftRange[0].y));
    const Vireo::FPoint high(Narrow(d.mDriftRange[1].x), Narrow(d.mDriftRange[1].y));
    RandomFPoint(&drift, low, high);
    p.mDriftX = drift.x * c;
    // Screen y grows downwards, so the sine is negated to make an angle of 90 degrees point up.
    p.mDriftY = drift.y * -s;
  }
  InitFlight(p, i, c, s);
  InitScale(p, i);

  p.mFrame = 0;
  p.mCellScale = RandomFloat(Narrow(d.mScaleMin), Narrow(d.mScaleMax));
  // The pause is described in seconds and stored in hundredths: 1.5 becomes 150.
  p.mFramePause = RandomFloat(Narrow(d.mFramePauseMin), Narrow(d.mFramePauseMax)) * 100.0f;
  for (double& w : p.mWave) w = 0;
}

float CLayerStandart::InitLaunch(Particle& p, int i) {
  const EmitterDesc& d = *mDesc;
  const std::size_t slot = static_cast<std::size_t>(i);
  // Listed angles are used as they are and so must be in radians; the random range is in degrees,
  // 90 becoming about 1.571.
  const float a = d.Covers(d.mAngles.size())
                      ? d.mAngles[slot]
                      : RandomFloat(Narrow(d.mAngleMin), Narrow(d.mAngleMax)) * effects::kPi / 180.0f;
  double x = d.mPositionX, y = d.mPositionY;
  if (d.Covers(d.mPositions.size())) {
    x = d.mPositions[slot].x;
    y = d.mPositions[slot].y;
  }
  // The offset is stored as well as added, so that SnapToEmitter can later put the particle back
  // at the same distance from the emitter.
  p.mSpawnOffsetX = RandomFloat(Narrow(-d.mSpreadX), Narrow(d.mSpreadX));
  p.mSpawnOffsetY = RandomFloat(Narrow(-d.mSpreadY), Narrow(d.mSpreadY));
  p.mX = x + p.mSpawnOffsetX;
  p.mY = y + p.mSpawnOffsetY;
  return a;
}

float CLayerStandart::InitFlight(Particle& p, int i, float c, float s) {
  const EmitterDesc& d = *mDesc;
  const std::size_t slot = static_cast<std::size_t>(i);
  p.mSpin = d.Covers(d.mSpins.size()) ? d.mSpins[slot] : RandomFloat(Narrow(d.mSpinMin), Narrow(d.mSpinMax));
  p.mGravity = RandomFloat(Narrow(d.mGravityMin), Narrow(d.mGravityMax));
  const float v = RandomFloat(Narrow(d.mSpeedMin), Narrow(d.mSpeedMax));
  p.mVelX = static_cast<double>(v) * c;
  p.mVelY = static_cast<double>(-s) * v;

  // The colour step sets red, green and blue only; the alpha is settled below with the fade-in.
  InitColor(p, i);

  const float f = RandomFloat(Narrow(d.mFadeInMin), Narrow(d.mFadeInMax));
  const float g = RandomFloat(Narrow(d.mFadeOutMin), Narrow(d.mFadeOutMax));
  // Rates are alpha per hundredth: a fade of 50 gives 5.1. A time of 0 is kept out of the division
  // here, and for the fade-in it starts the particle in the hold state.
  p.mFadeOutRate = g == 0 ? 0.0f : 255.0f / g;
  p.mHoldTime = RandomFloat(Narrow(d.mLifeMin), Narrow(d.mLifeMax));
  if (f == 0) {
    p.mState = PARTICLE_HOLD;
  } else {
    p.mColor.alpha = 0;
    p.mState = PARTICLE_FADE_IN;
    p.mFadeInRate = 255.0f / f;
  }
  // The hold time is not part of the result; a caller that needs the whole life adds it.
  return f + g;
}

void CLayerStandart::InitColor(Particle& p, int i) {
  const EmitterDesc& d = *mDesc;
  const bool listed = d.Covers(d.mColors.size());
  // Without a range, a list that does not cover every particle leaves the
  // particle white: there is nothing to draw a colour from.
  if (!listed && !d.mColorRange) return;
  const Vireo::Color* range = d.mColorRange;
  const Vireo::Color listedColor = listed ? d.mColors[static_cast<std::size_t>(i)] : Vireo::Color();
  // Mode 0 draws each channel separately, mode 1 draws one grey for all three, and mode 2 reads
  // the channels as hue in degrees and saturation and value in percent. Another mode leaves the
  // colour unchanged.
  switch (d.mColorMode) {
    case 0:
      if (listed) {
        p.mColor.red = listedColor.red;
        p.mColor.green = listedColor.green;
        p.mColor.blue = listedColor.blue;
      } else {
        p.mColor.red = RandomInt(range[0].red, range[1].red);
        p.mColor.green = RandomInt(range[0].green, range[1].green);
        p.mColor.blue = RandomInt(range[0].blue, range[1].blue);
      }
      break;
    case 1: {
      const int grey = listed ? listedColor.red : RandomInt(range[0].red, range[1].red);
      if (listed) {
        p.mColor.red = listedColor.red;
        p.mColor.green = listedColor.green;
        p.mColor.blue = listedColor.blue;
      } else {
        p.mColor.red = p.mColor.green = p.mColor.blue = grey;
      }
      break;
    }
    case 2: {
      Vireo::Color hsv;
      if (listed) {
        hsv = ColorFromHSV(static_cast<float>(listedColor.red), static_cast<float>(listedColor.green),
                           static_cast<float>(listedColor.blue));
      } else {
        const float h = RandomFloat(static_cast<float>(range[0].red), static_cast<float>(range[1].red));
        const float s = RandomFloat(static_cast<float>(range[0].green), static_cast<float>(range[1].green));
        const float v = RandomFloat(static_cast<float>(range[0].blue), static_cast<float>(range[1].blue));
        hsv = ColorFromHSV(h, s, v);
      }
      p.mColor.red = hsv.red;
      p.mColor.green = hsv.green;
      p.mColor.blue = hsv.blue;
      break;
    }
    default: break;
  }
}

// The three times are growth, hold and shrinkage. Without a full animation the particle gets one
// fixed scale for both axes and is marked still, so UpdateF skips its scale step.
void CLayerStandart::InitScale(Particle& p, int i) {
  const EmitterDesc& d = *mDesc;
  const std::size_t slot = static_cast<std::size_t>(i);
  const bool listed = d.Covers(d.mScaleStarts.size()) && d.Covers(d.mScaleMids.size()) && d.Covers(d.mScaleEnds.size());
  // A scale animation needs its times and either the lists or both tables.
  if (!d.mScaleTimes || (!listed && (!d.mScalesX || !d.mScalesY))) {
    if (d.mScaleMin == 1.0 && d.mScaleMax == 1.0) {
      p.mScaleX = p.mScaleY = 1.0;
    } else {
      p.mScaleX = p.mScaleY = RandomFloat(Narrow(d.mScaleMin), Narrow(d.mScaleMax));
    }
    p.mScalePhase = SCALE_STILL;
    return;
  }
  Vireo::FPoint start, mid, end;
  if (listed) {
    start = d.mScaleStarts[slot];
    mid = d.mScaleMids[slot];
    end = d.mScaleEnds[slot];
  } else {
    start = {d.mScalesX[0], d.mScalesY[0]};
    mid = {d.mScalesX[1], d.mScalesY[1]};
    end = {d.mScalesX[2], d.mScalesY[2]};
  }
  const double grow = d.mScaleTimes[0], shrink = d.mScaleTimes[2];
  p.mScaleX = start.x;
  p.mScaleY = start.y;
  // Going from 0.5 to 1.5 with a growth time of 20 gives 0.05, which is applied once per update
  // without regard to dt.
  p.mScaleRateX1 = (mid.x - start.x) / grow;
  p.mScaleRateX2 = (end.x - mid.x) / shrink;
  p.mScaleRateY1 = (mid.y - start.y) / grow;
  p.mScaleRateY2 = (end.y - mid.y) / shrink;
  p.mScalePhase = SCALE_GROW;
}

void CLayerStandart::UpdateParticleState(float dt, int i) {
  Particle& p = mParticles[i];
  // At most one state change happens per update, and the new state first acts in the next one.
  switch (p.mState) {
    case PARTICLE_FADE_IN:
      p.mColor.alpha = effects::AddHeld(p.mColor.alpha, Truncate(p.mFadeInRate * dt));
      if (p.mColor.alpha >= mDesc->mMaxAlpha) {
        p.mColor.alpha = mDesc->mMaxAlpha;
        p.mState = PARTICLE_HOLD;
      }
      break;
    case PARTICLE_HOLD:
      p.mHoldTimer += dt;
      if (p.mHoldTimer > p.mHoldTime) p.mState = PARTICLE_FADE_OUT;
      break;
    case PARTICLE_FADE_OUT:
      p.mColor.alpha = effects::SubtractHeld(p.mColor.alpha, Truncate(p.mFadeOutRate * dt));
      // Death needs an alpha below 0: at 5 per update, 255 reaches 0 after 51 updates and the
      // particle dies on the 52nd.
      if (p.mColor.alpha < 0) {
        p.mColor.alpha = 0;
        p.mState = PARTICLE_DEAD;
      }
      break;
    default: break;
  }
}

namespace {
// The target of a scale phase is reached by the x axis alone.
bool Reached(double scale, double target, double rate) {
  // A rising scale must pass its target, while a falling or unchanging one need only meet it. A
  // phase from 1 to 1 has rate 0 and so ends at its first step.
  return (scale <= target && rate <= 0) || (scale > target && rate > 0);
}
}  // namespace

void CLayerStandart::UpdateParticleScale(float dt, int i) {
  Particle& p = mParticles[i];
  const EmitterDesc& d = *mDesc;
  const std::size_t slot = static_cast<std::size_t>(i);
  const bool listed = d.Covers(d.mScaleStarts.size()) && d.Covers(d.mScaleMids.size()) && d.Covers(d.mScaleEnds.size());
  // The same test as at birth guards the table reads below, since a phase may outlast the tables
  // it was set up from.
  if (!d.mScaleTimes || (!listed && (!d.mScalesX || !d.mScalesY))) {
    p.mScalePhase = SCALE_STILL;
    return;
  }
  const Vireo::FPoint mid = listed ? d.mScaleMids[slot] : Vireo::FPoint(d.mScalesX[1], d.mScalesY[1]);
  const Vireo::FPoint end = listed ? d.mScaleEnds[slot] : Vireo::FPoint(d.mScalesX[2], d.mScalesY[2]);
  switch (p.mScalePhase) {
    case SCALE_GROW:
      p.mScaleX += p.mScaleRateX1;
      p.mScaleY += p.mScaleRateY1;
      if (Reached(p.mScaleX, mid.x, p.mScaleRateX1)) {
        p.mScaleX = mid.x;
        // The y axis jumps to its target when x arrives, wherever its own steps have brought it.
        p.mScaleY = mid.y;
        p.mScalePhase = SCALE_HOLD;
      }
      break;
    case SCALE_HOLD:
      p.mScaleHoldTimer += dt;
      if (p.mScaleHoldTimer > d.mScaleTimes[1]) {
        p.mScaleHoldTimer = 0;
        p.mScalePhase = SCALE_SHRINK;
      }
      break;
    case SCALE_SHRINK:
      p.mScaleX += p.mScaleRateX2;
      p.mScaleY += p.mScaleRateY2;
      if (Reached(p.mScaleX, end.x, p.mScaleRateX2)) {
        p.mScaleX = end.x;
        p.mScaleY = end.y;
        p.mScalePhase = SCALE_STILL;
      }
      break;
    default: break;
  }
}

void CLayerStandart::UpdateParticleMotion(float dt, int i) {
  Particle& p = mParticles[i];
  const EmitterDesc& d = *mDesc;
  if (mTime > d.mDriftDelay) {
    p.mX += p.mDriftX * dt;
    p.mY += p.mDriftY * dt;
  }
  // The sine is added to the position at each update, so the amplitude is the largest step, not
  // the largest distance from the path.
  if (d.mWaveAmpX != 0) p.mX += std::sin(Narrow(p.mAge * d.mWaveFreqX - d.mWavePhaseX)) * d.mWaveAmpX;
  if (d.mWaveAmpY != 0) p.mY += std::sin(Narrow(p.mAge * d.mWaveFreqY - d.mWavePhaseY)) * d.mWaveAmpY;
  ApplyGravityVelocitySpin(p, dt, true);
}

void CLayerStandart::ApplyGravityVelocitySpin(Particle& p, float dt, bool spin) {
  // Gravity and velocity are multiplied by the age, so the steps grow: a velocity of 0.1 at ages
  // 1, 2 and 3 moves the particle 0.1, 0.2 and 0.3, together 0.6. Of these steps, only the spin
  // uses dt.
  p.mY += static_cast<double>(p.mGravity) * p.mAge;
  p.mX += p.mAge * p.mVelX;
  p.mY += p.mAge * p.mVelY;
  if (spin) p.mRotation += p.mSpin * dt;
}

void CLayerStandart::SetLoop(bool on) {
  if (mLoop && !on) {
    // The loop flag stays on while finishing: clearing it would send Emit into the branch that
    // goes on starting new slots. Turning looping on again does not clear the finish mark.
    mFinish = true;
  } else {
    mLoop = on;
  }
}

// True also while no slot is live, so a layer still in its start delay counts as finished.
bool CLayerStandart::IsFinished() const {
  for (int i = LiveCount() - 1; i >= 0; --i) {
    if (mParticles[i].mState != PARTICLE_DEAD) return false;
  }
  return true;
}

void CLayerStandart::SetPosition(const Vireo::FPoint& p) {
  if (!mDesc) return;
  mDesc->mPositionX = p.x;
  mDesc->mPositionY = p.y;
  // An origin of (0, 0) means not yet set, so the first other position is recorded and later ones
  // leave it alone. Effects in draw-offset mode measure their travel from it.
  if (mDesc->mOriginX == 0 && mDesc->mOriginY == 0) {
    mDesc->mOriginX = p.x;
    mDesc->mOriginY = p.y;
  }
}

void CLayerStandart::SnapToEmitter(int drawLayer) {
  if (!mDesc || mDesc->mDrawLayer != drawLayer || mFinish) return;
  for (int i = LiveCount() - 1; i >= 0; --i) {
    Particle& p = mParticles[i];
    // The position is overwritten, which discards the drift and wobble gathered so far; only the
    // offset from birth remains.
    p.mX = mDesc->mPositionX + p.mSpawnOffsetX;
    p.mY = mDesc->mPositionY + p.mSpawnOffsetY;
  }
}

Vireo::Color ColorFromHSV(float hue, float saturation, float value) {
  const float s = saturation / 100.0f;
  const float v = value / 100.0f;
  auto channel = [](float c) { return Truncate(static_cast<double>(c) * 255.0); };
  // Grey has no hue, so this comes before the sector check and works with any hue.
  if (s == 0) return Vireo::Color(channel(v), channel(v), channel(v), 255);
  const double sector = std::floor(static_cast<double>(hue) / 60.0);
  // A hue of 360 or more, below 0 or not a number has no sector: black.
  if (!(sector >= 0 && sector <= 5)) return Vireo::Color(0, 0, 0, 255);
  const int k = static_cast<int>(sector);
  const float f = hue / 60.0f - static_cast<float>(k);
  // Hue 90 at full saturation and value falls in sector 1 with f = 0.5, so p = 0 and q = 0.5,
  // giving (127, 255, 0).
  const float p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
  float r = 0, g = 0, b = 0;
  switch (k) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
  }
  return Vireo::Color(channel(r), channel(g), channel(b), 255);
}
