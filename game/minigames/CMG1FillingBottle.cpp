/*
 * Raises a bottle out of the cauldron's opening, floats it above and then asks the manager for the
 * next state. LoadImages resets the animation, PrepareImages cuts two cels into separate pictures,
 * and SetStartPosition fixes the base height and rise constant that UpdateF relies on. UpdateF
 * takes the state from RISING to FLOATING and steps height, angles and wobble; Draw turns these
 * into one transform shared by both copies, drawn over a turning star glow.
 */
#include "game/minigames/CMG1FillingBottle.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "framework/graphics/Color.h"
#include "framework/graphics/Graphics.h"
#include "game/minigames/MG1Manager.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
// The glow wobble turns back just past pi/8 and just before 7 pi/8.
constexpr float kWobbleLow = 0.39279908169875f;
constexpr float kWobbleHigh = 2.74879357189125f;
// The slowest rise, so that the bottle always reaches its floating height.
constexpr float kMinRiseStep = 0.25f;

// The image must be non-null with a positive cel size, which PrepareImages checks first.
std::unique_ptr<Vireo::MemoryImage> CopyCel(Vireo::Image* image, int cel) {
  auto copy = std::make_unique<Vireo::MemoryImage>();
  copy->Create(image->GetCelWidth(), image->GetCelHeight());
  copy->Clear();
  Vireo::Graphics g(copy.get());
  g.DrawImageCel(image, 0, 0, cel);
  return copy;
}
}  // namespace

bool CMG1FillingBottle::LoadImages() {
  const GameParams& params = GetParams();
  mBottleState = HIDDEN;
  mSwingAngle = mStarAngle1 = mStarAngle2 = 0.0f;
  mUpdateCount = mFloatCount = 0;
  mTime = 0.0f;
  mBobPhase = 0;
  // Just below kWobbleLow, so the first update sets the direction to 1 whatever it was before.
  mGlowWobble = 0.3926991f;
  mBottleTransform.Reset();
  mBottleTransform.Scale(params.GetFloat(105), params.GetFloat(105));
  return true;
}

bool CMG1FillingBottle::PrepareImages() {
  // Old copies go first: without a usable picture both stay null, and DrawCopy then draws nothing.
  mFront.reset();
  mBack.reset();
  if (!mImage || mImage->GetCelWidth() <= 0 || mImage->GetCelHeight() <= 0) return true;
  mFront = CopyCel(mImage, 0);
  mBack = CopyCel(mImage, 1);
  return true;
}

void CMG1FillingBottle::SetStartPosition(float x, float y) {
  SetPosition(x, y);
  mBaseY = y;
  const GameParams& params = GetParams();
  // In floating point: a huge height must not overflow the doubling.
  mRiseConstant = static_cast<float>(std::pow(params.GetFloat(106), 2.0) / (2.0 * params.GetInt(99) + 1.0));
}

// dt feeds only the pulse time; the other values advance by a fixed step per call, so their pace
// follows the update rate.
void CMG1FillingBottle::UpdateF(float dt) {
  const GameParams& params = GetParams();
  mTime += dt;
  ++mUpdateCount;
  if (mGlowWobble <= kWobbleLow)
    mWobbleDirection = 1;
  else if (mGlowWobble >= kWobbleHigh)
    mWobbleDirection = -1;
  mGlowWobble += params.GetFloat(110) * static_cast<float>(mWobbleDirection);
  mStarAngle1 += params.GetFloat(108);
  mStarAngle2 -= params.GetFloat(108);

  const float swingFrequency = static_cast<float>(params.GetDouble(1));
  // The phase advances only while floating, so after LoadImages bob stays 0 during the rise and
  // floating begins without a jump.
  const float bob = static_cast<float>(params.GetInt(96) * std::sin(mBobPhase * kPi / 180.0));
  const float surface = static_cast<float>(params.GetPoint(77).y);
  if (mBottleState == RISING) {
    mSwingAngle =
        static_cast<float>(std::sin(swingFrequency * mUpdateCount) * 3.14159265359 * params.GetFloat(102) / 180.0);
    mY = bob + mBaseY;
    const float speed = params.GetFloat(106);
    // The step shrinks evenly with the height above the surface. With speed 5, int parameter 99 at
    // 50 and hence a constant of 25 / 101, it is 5 at the surface, about 2.5 at 25 pixels up and
    // 0.05 at 50, which the minimum lifts to 0.25.
    float step = speed - (surface - mBaseY) * 2.0f * mRiseConstant / speed;
    // Not a number (a speed of 0) rises at the slowest step too.
    if (!(step >= kMinRiseStep)) step = kMinRiseStep;
    mBaseY -= step;
    // The finite test is needed because a comparison with NaN is false and would leave the bottle
    // rising for good.
    if (surface - static_cast<float>(params.GetInt(99)) >= mBaseY || !std::isfinite(mBaseY)) mBottleState = FLOATING;
  } else if (mBottleState == FLOATING) {
    ++mFloatCount;
    mSwingAngle =
        static_cast<float>(std::sin(swingFrequency * mUpdateCount) * 3.14159265359 * params.GetFloat(103) / 180.0);
    mY = mBaseY - bob;
    mBobPhase += params.GetInt(98);
    mBobPhase %= 360;  // a sine's phase: the remainder keeps it from overflowing
    // A parameter of 1.5 means 150 floating updates; the request is repeated on each later one
    // while the bottle floats.
    if (params.GetFloat(111) * 100.0f <= static_cast<float>(mFloatCount))
      GetMG1Manager().QueueState(3, params.GetFloat(130));
  }
}

void CMG1FillingBottle::DrawStarGlow(Vireo::Graphics* g, int alpha) {
  const GameParams& params = GetParams();
  const Vireo::FPoint shift = GetMG1Manager().mNumber == 2 ? params.GetFPoint(34) : Vireo::FPoint(0.0f, 0.0f);
  // Over one sweep of the wobble the sine goes from about 0.38 up to 1 and back, so the stars
  // swell and shrink without vanishing.
  const float scale = params.GetFloat(109) * std::sin(mGlowWobble);
  g->SetColor(MakeColor(255, 255, 150, alpha));
  g->SetDrawMode(Vireo::Graphics::DRAWMODE_ADDITIVE);
  Vireo::LazyTransform t;
  t.Reset();
  t.Scale(scale, scale);
  t.RotateDeg(mStarAngle1);
  g->DrawImageTransformF(IMAGE_EFFECT_STAR_BOTTLE, t, mX + shift.x, mY + shift.y);
  t.Reset();
  t.Scale(scale, scale);
  t.RotateDeg(mStarAngle2);
  g->DrawImageTransformF(IMAGE_EFFECT_STAR_BOTTLE_1, t, mX + shift.x, mY + shift.y);
  // The bottle copies drawn next need normal blending again.
  g->SetDrawMode(Vireo::Graphics::DRAWMODE_NORMAL);
}

void CMG1FillingBottle::PoseBottle() {
  const float scale = GetParams().GetFloat(105);
  mBottleTransform.Reset();
  mBottleTransform.RotateRad(mSwingAngle);
  mBottleTransform.Scale(scale, scale);
}

// The alpha takes effect through image colorizing, which Draw switches on beforehand.
void CMG1FillingBottle::DrawCopy(Vireo::Graphics* g, Vireo::MemoryImage* image, int alpha) {
  if (!image) return;
  g->SetColor(MakeColor(255, 255, 255, alpha));
  g->DrawImageTransformF(image, mBottleTransform, mX, mY);
}

void CMG1FillingBottle::Draw(Vireo::Graphics* g) {
  if (mBottleState != RISING && mBottleState != FLOATING) return;
  const GameParams& params = GetParams();
  const int glowAlpha = params.GetInt(97);
  const float pulse = std::sin(params.GetFloat(104) * mTime);
  g->SetColorizeImages(true);
  if (mBottleState == FLOATING) {
    const int alpha = GetAlpha();
    DrawStarGlow(g, HoldToInt(static_cast<double>(glowAlpha) * alpha / 255.0));
    PoseBottle();
    // The pulse runs from -1 to 1, so the back copy's alpha swings between 0 and 170 before the
    // object's own alpha scales it.
    DrawCopy(g, mBack.get(), HoldToInt((pulse + 1.0f) * 255.0f / 3.0f * alpha / 255.0f));
    DrawCopy(g, mFront.get(), alpha);
  } else {
    const Vireo::Point& surface = params.GetPoint(77);
    // The rows just below the surface show the bottle from nearly clear (30
    // rows down) to about 90 % opaque on the line.
    for (int k = 0; k <= 30; ++k) {
      const double fade = k * 0.03;
      // Each pass draws everything again, clipped to one pixel row: k = 10 shows the row 20 below
      // the surface at 30 % opacity.
      g->SetClipRect(surface.x - 100, surface.y + 30 - k, 200, 1);
      DrawStarGlow(g, HoldToInt(glowAlpha * fade));
      PoseBottle();
      DrawCopy(g, mFront.get(), HoldToInt(255 * fade));
      DrawCopy(g, mBack.get(), HoldToInt((pulse + 1.0f) * 85.0 * fade));
      g->ClearClipRect();
    }
    // Everything of the bottle above the line.
    const int width = mFront ? mFront->GetWidth() : 0;
    // The strip already covers the surface row, so this part ends just above it: a top of 300 and
    // a surface of 400 give rows 300 to 399. A bottle still wholly below gives a negative height,
    // held at 0.
    const long long above = static_cast<long long>(surface.y) - mTop;
    g->SetClipRect(mLeft, mTop, width, static_cast<int>(std::clamp<long long>(above, 0, INT_MAX)));
    DrawStarGlow(g, glowAlpha);
    PoseBottle();
    DrawCopy(g, mBack.get(), HoldToInt((pulse + 1.0f) * 255.0f / 3.0f));
    DrawCopy(g, mFront.get(), 255);
    g->ClearClipRect();
  }
  // Colorizing is graphics state, so it is switched off to keep the tint from later drawing.
  g->SetColorizeImages(false);
}
