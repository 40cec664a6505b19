#pragma once
// One particle record of a layer's pool. A slot's index is the particle's
// identity for the whole life of its layer.

#include "framework/graphics/Color.h"

enum ParticleState { PARTICLE_FADE_IN = 0, PARTICLE_HOLD = 1, PARTICLE_FADE_OUT = 2, PARTICLE_DEAD = 3 };
enum ScalePhase { SCALE_GROW = 0, SCALE_HOLD = 1, SCALE_SHRINK = 2, SCALE_STILL = 3 };

struct Particle {
  int mState;
  int mScalePhase;
  Vireo::Color mColor;  // alpha is the fade value
  double mScaleX, mScaleY;
  double mX, mY;
  double mDriftX, mDriftY;
  double mVelX, mVelY;  // applied multiplied by the age
  float mGravity;       // applied multiplied by the age
  float mRotation;
  float mSpin;
  float mAge;
  float mHoldTimer;
  float mHoldTime;
  float mFadeInRate;
  float mFadeOutRate;
  float mScaleHoldTimer;
  double mScaleRateX1, mScaleRateX2, mScaleRateY1, mScaleRateY2;
  float mFrame;
  float mCellScale;
  float mFramePause;
  double mWave[8];  // x frequency, amplitude, phase, spare; then y likewise
  float mNextBirth;
  int mBirthCount;
  double mSpawnOffsetX, mSpawnOffsetY;
  double mDriftAccelX, mDriftAccelY;
  float mLife;
  float mAngle;
  int mParent;

  // A dead record: opaque white, scales 1, both fade rates 255, no parent,
  // every other number 0.
  Particle();
  // The same before a slot is born again, except that the birth count and
  // the parent stay and the cell scale is 1.
  void Reset();
};
