#pragma once
// The complete description of one particle layer: what each particle shows,
// how many there are and how fast they start, where they are born, how they
// move, turn, grow, wobble and fall, their colours and fades, and the draw
// mode and pass. Times are in hundredths of a second. Range fields are pairs
// each particle draws a value from; a per-particle list is used only when it
// holds at least mMaxParticles entries (entry i for slot i).
//
// The pointer fields point into the parameter table (or other data that
// outlives the layer) and are copied as pointers.

#include <string>
#include <vector>

#include "framework/graphics/Color.h"
#include "framework/graphics/Point.h"

namespace Vireo {
class Font;
class Image;
}  // namespace Vireo

class EmitterDesc {
 public:
  Vireo::Image* mImage;  // not owned
  float mStartDelay;
  std::wstring mText;
  Vireo::Font* mFont;  // not owned
  int mDrawLayer;
  double mGravityMin, mGravityMax;
  double mSpeedMin, mSpeedMax;
  const Vireo::FPoint* mDriftRange;  // minimum, maximum; null = no drift
  double mPositionX, mPositionY;     // kept by Reset
  double mAngleMin, mAngleMax;       // degrees: 0 right, 90 up the screen
  double mSpreadX, mSpreadY;
  double mSpinMin, mSpinMax;        // kept by Reset
  const Vireo::Color* mColorRange;  // minimum, maximum; null = no range
  int mMaxAlpha;
  double mLifeMin, mLifeMax;
  double mFadeInMin, mFadeInMax;    // kept by Reset
  double mFadeOutMin, mFadeOutMax;  // kept by Reset
  float mEmitRate;
  int mMaxParticles;
  int mDrawMode;   // kept by Reset: every recipe sets it
  bool mAdditive;  // kept by Reset: every recipe sets it
  double mWaveFreqX, mWaveAmpX, mWavePhaseX, mWaveSpareX;
  double mWaveFreqY, mWaveAmpY, mWavePhaseY, mWaveSpareY;
  const float* mScaleTimes;  // grow, hold, shrink; null = no scale animation
  const float* mScalesX;     // at birth, after growing, at the end
  const float* mScalesY;
  std::vector<Vireo::FPoint> mPositions;
  std::vector<float> mAngles;  // radians
  std::vector<float> mSpins;
  std::vector<Vireo::FPoint> mScaleStarts, mScaleMids, mScaleEnds;
  double mScaleMin, mScaleMax;
  double mFramePauseMin, mFramePauseMax;  // seconds
  int mColorMode;                         // 0 separate channels, 1 grey, 2 HSV
  double mDrawOffsetX, mDrawOffsetY;
  double mOriginX, mOriginY;
  std::vector<Vireo::Color> mColors;
  float mDriftDelay;
  float mRespawnDelay;
  bool mGrowOnRespawn;
  double mGrowStepX, mGrowStepY;
  double mGrowX, mGrowY;
  float mLifetimePad;

  // Empty text and lists, every number 0, then the defaults of Reset.
  EmitterDesc();
  EmitterDesc(const EmitterDesc&) = default;
  EmitterDesc& operator=(const EmitterDesc&) = default;

  // The defaults; the position, spin, fade-in, fade-out, draw mode and
  // additive fields keep their values.
  void Reset();

  // Whether a per-particle list of this many entries covers every particle.
  bool Covers(std::size_t size) const { return mMaxParticles > 0 && size >= static_cast<std::size_t>(mMaxParticles); }
};
