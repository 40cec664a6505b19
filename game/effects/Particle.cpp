/*
 * Puts a particle record into its blank, dead state; the constructor and Reset share one helper,
 * which leaves birth count, parent and cell scale to them.
 */
#include "game/effects/Particle.h"

namespace {
// A field added to Particle needs a value here, or a reborn slot keeps its previous particle's
// value.
void Clear(Particle& p) {
  p.mState = PARTICLE_DEAD;
  p.mScalePhase = SCALE_GROW;
  p.mColor = Vireo::Color(255, 255, 255, 255);
  p.mScaleX = p.mScaleY = 1.0;
  p.mX = p.mY = 0;
  p.mDriftX = p.mDriftY = 0;
  p.mVelX = p.mVelY = 0;
  p.mGravity = p.mRotation = p.mSpin = p.mAge = 0;
  p.mHoldTimer = p.mHoldTime = 0;
  p.mFadeInRate = p.mFadeOutRate = 255.0f;
  p.mScaleHoldTimer = 0;
  p.mScaleRateX1 = p.mScaleRateX2 = p.mScaleRateY1 = p.mScaleRateY2 = 0;
  p.mFrame = p.mFramePause = 0;
  for (double& w : p.mWave) w = 0;
  p.mNextBirth = 0;
  p.mSpawnOffsetX = p.mSpawnOffsetY = 0;
  p.mDriftAccelX = p.mDriftAccelY = 0;
  p.mLife = p.mAngle = 0;
}
}  // namespace

// A dead record is not born: its state says so, whatever the other fields.
Particle::Particle() : mBirthCount(0), mParent(-1) {
  Clear(*this);
  mCellScale = 0;
}

void Particle::Reset() {
  Clear(*this);
  mCellScale = 1.0f;
}
