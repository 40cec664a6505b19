/*
 * Gives an emitter description its starting values in two passes: the constructor zeroes the plain
 * fields, then Reset puts in the defaults that are not zero and empties the text and the lists.
 */
#include "game/effects/EmitterDesc.h"

#include "game/services/ResourceId.h"

EmitterDesc::EmitterDesc()
    : mImage(nullptr),
      mStartDelay(0),
      mFont(nullptr),
      mDrawLayer(0),
      mGravityMin(0),
      mGravityMax(0),
      mSpeedMin(0),
      mSpeedMax(0),
      mDriftRange(nullptr),
      mPositionX(0),
      mPositionY(0),
      mAngleMin(0),
      mAngleMax(0),
      mSpreadX(0),
      mSpreadY(0),
      mSpinMin(0),
      mSpinMax(0),
      mColorRange(nullptr),
      mMaxAlpha(0),
      mLifeMin(0),
      mLifeMax(0),
      mFadeInMin(0),
      mFadeInMax(0),
      mFadeOutMin(0),
      mFadeOutMax(0),
      mEmitRate(0),
      mMaxParticles(0),
      mDrawMode(0),
      mAdditive(false),
      mWaveFreqX(0),
      mWaveAmpX(0),
      mWavePhaseX(0),
      mWaveSpareX(0),
      mWaveFreqY(0),
      mWaveAmpY(0),
      mWavePhaseY(0),
      mWaveSpareY(0),
      mScaleTimes(nullptr),
      mScalesX(nullptr),
      mScalesY(nullptr),
      mScaleMin(0),
      mScaleMax(0),
      mFramePauseMin(0),
      mFramePauseMax(0),
      mColorMode(0),
      mDrawOffsetX(0),
      mDrawOffsetY(0),
      mOriginX(0),
      mOriginY(0),
      mDriftDelay(0),
      mRespawnDelay(0),
      mGrowOnRespawn(false),
      mGrowStepX(0),
      mGrowStepY(0),
      mGrowX(0),
      mGrowY(0),
      mLifetimePad(0) {
  Reset();
}

// Position, spin range, fade times, draw mode and the additive flag are not touched here; their
// first values come from the constructor's list alone.
void EmitterDesc::Reset() {
  mImage = nullptr;
  mStartDelay = 0;
  mText.clear();
  mFont = FONT_TEXT;
  mDrawLayer = 0;
  mGravityMin = mGravityMax = 0;
  mSpeedMin = mSpeedMax = 0;
  mDriftRange = nullptr;
  mAngleMin = mAngleMax = 0;
  mSpreadX = mSpreadY = 0;
  mColorRange = nullptr;
  mMaxAlpha = 255;
  mLifeMin = mLifeMax = 0;
  mEmitRate = 1.0f;
  // The layer holds its count of started slots to this number, so a description left at 0 starts
  // no particles whatever its rate.
  mMaxParticles = 0;
  mWaveFreqX = mWaveAmpX = mWavePhaseX = mWaveSpareX = 0;
  mWaveFreqY = mWaveAmpY = mWavePhaseY = mWaveSpareY = 0;
  // Only the pointers are cleared; the tables they pointed to are not freed here.
  mScaleTimes = mScalesX = mScalesY = nullptr;
  mPositions.clear();
  mAngles.clear();
  mSpins.clear();
  mScaleStarts.clear();
  mScaleMids.clear();
  mScaleEnds.clear();
  // A scale is a multiplier, so its neutral value is 1, where the ranges above start at 0.
  mScaleMin = mScaleMax = 1.0;
  mFramePauseMin = mFramePauseMax = 0;
  mColorMode = 0;
  mDrawOffsetX = mDrawOffsetY = 0;
  mOriginX = mOriginY = 0;
  mColors.clear();
  mDriftDelay = 0;
  mRespawnDelay = 0;
  mGrowOnRespawn = false;
  mGrowStepX = mGrowStepY = 0;
  mGrowX = mGrowY = 1.0;
  mLifetimePad = 10.0f;
}
