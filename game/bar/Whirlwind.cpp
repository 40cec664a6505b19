#include "game/bar/Whirlwind.h"

#include <algorithm>
#include <cmath>

#include "framework/app/VireoAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/LazyTransform.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"

namespace {
constexpr double kPi = 3.1415927410125732;  // pi as a float
constexpr double kE = 2.7182819843292236;   // e as a float

// Where a particle is drawn from: the drawing converts its place to whole
// pixels, so a place this far off (a spiral grown past any screen) or a
// picture scaled past any screen is not drawn at all.
constexpr double kFarthestPlace = 1.0e6;
constexpr float kLargestScale = 1.0e3f;

// A small display neither moves nor draws the swirl.
bool SmallDisplay() { return Vireo::gAppBase && Vireo::gAppBase->mReducedDisplay; }

bool Drawable(const WhirlParticle& p) {
  return std::abs(p.x) < kFarthestPlace && std::abs(p.y) < kFarthestPlace && std::abs(p.scaleX) < kLargestScale &&
         std::abs(p.scaleY) < kLargestScale && std::isfinite(p.turn);
}
}  // namespace

Whirlwind::ScaleRange Whirlwind::ReadScaleRange(int doubleArray) {
  ScaleRange range{};
  for (int i = 0; i < 4; ++i) range[i] = GetParams().GetArrayElement<double>(doubleArray, i, 0.0);
  return range;
}

void Whirlwind::Init(float radiusScale, float growth, int count, double centreX, double centreY, float totalAngle,
                     int alpha, float step, const ScaleRange& startScaleRange, const ScaleRange& endScaleRange) {
  mRadiusScale = radiusScale;
  mGrowth = growth;
  mCount = count;
  mCentreX = centreX;
  mCentreY = centreY;
  mTotalAngle = totalAngle;
  mAlpha = static_cast<float>(alpha);
  mStep = step;
  mStartScaleRange = startScaleRange;
  mEndScaleRange = endScaleRange;
  Reset();
}

void Whirlwind::Reset() {
  mParticles.clear();
  const float steps = mTotalAngle / mStep;
  mTurnStep = 360.0f / steps + 0.15f;
  mSpacing = mTotalAngle / static_cast<float>(mCount);
  mColor = Vireo::Color(255, 255, 255, 255);
  // A swirl needs a particle 0 to start with, a number of steps per turn
  // that is finite and positive (a step of 0 or of the wrong sign never
  // reaches the centre) and a spiral that can be computed; else it stays
  // empty rather than move copies to places that are not numbers.
  const bool sound = mCount >= 1 && mCount <= kMaxCount && std::isfinite(steps) && steps > 0.0f &&
                     std::isfinite(mRadiusScale) && std::isfinite(mGrowth) && std::isfinite(mCentreX) &&
                     std::isfinite(mCentreY);
  if (!sound) return;
  mParticles.resize(static_cast<std::size_t>(mCount));
  for (int i = 0; i < mCount; ++i) {
    InitParticle(i);
    mParticles[i].active = false;
  }
  mParticles[0].active = true;
}

Vireo::FPoint Whirlwind::GetSpiralPoint(float t) const {
  const float rad = static_cast<float>(t * kPi / 180.0);
  const float power = static_cast<float>(std::pow(kE, static_cast<double>(mGrowth * rad)));
  const double r = static_cast<double>(power) * mRadiusScale;
  const float c = std::cos(rad);
  const float s = std::sin(rad);
  return Vireo::FPoint(c * r + mCentreX, s * r + mCentreY);
}

void Whirlwind::InitParticle(int index) {
  if (index < 0 || index >= static_cast<int>(mParticles.size())) return;
  WhirlParticle& p = mParticles[index];
  p.turn = 0.0f;
  p.scaleX = RandomFloat(static_cast<float>(mStartScaleRange[0]), static_cast<float>(mStartScaleRange[2]));
  p.scaleY = RandomFloat(static_cast<float>(mStartScaleRange[1]), static_cast<float>(mStartScaleRange[3]));
  const float steps = mTotalAngle / mStep;
  p.scaleStepX =
      (p.scaleX - RandomFloat(static_cast<float>(mEndScaleRange[0]), static_cast<float>(mEndScaleRange[2]))) / steps;
  p.scaleStepY =
      (p.scaleY - RandomFloat(static_cast<float>(mEndScaleRange[1]), static_cast<float>(mEndScaleRange[3]))) / steps;
  const Vireo::FPoint at = GetSpiralPoint(mTotalAngle);
  p.x = at.x;
  p.y = at.y;
  p.angle = mTotalAngle;
  p.alpha = 0.0f;
}

void Whirlwind::Update() { CBaseClass::Update(); }

void Whirlwind::UpdateF(float) {
  if (SmallDisplay() || mParticles.empty()) return;
  const int count = static_cast<int>(mParticles.size());
  for (int i = 0; i < count; ++i) {
    WhirlParticle& p = mParticles[i];
    if (!p.active) continue;
    if (p.turn >= 360.0f) {
      InitParticle(i);
      p.active = false;
      continue;
    }
    p.turn += mTurnStep;
    p.scaleX -= p.scaleStepX;
    p.scaleY -= p.scaleStepY;
    p.angle -= mStep;
    const Vireo::FPoint at = GetSpiralPoint(p.angle);
    p.x = at.x;
    p.y = at.y;
    p.alpha = mAlpha;
  }
  // One particle at most is released per update: the first waiting one whose
  // predecessor in the ring has moved a spacing away from the outer end.
  for (int j = 0; j < count; ++j) {
    const WhirlParticle& before = mParticles[j == 0 ? count - 1 : j - 1];
    WhirlParticle& p = mParticles[j];
    if (!p.active && before.angle <= mTotalAngle - mSpacing) {
      p.active = true;
      p.alpha = mAlpha;
      break;
    }
  }
}

void Whirlwind::Draw(Vireo::Graphics* g) {
  if (!g || !mImage || SmallDisplay()) return;
  g->SetColorizeImages(true);
  for (auto it = mParticles.rbegin(); it != mParticles.rend(); ++it) {
    const WhirlParticle& p = *it;
    if (!(p.alpha > 0.0f) || !Drawable(p)) continue;
    Vireo::LazyTransform transform;
    transform.Reset();
    transform.Scale(p.scaleX, p.scaleY);
    transform.RotateRad(static_cast<float>(p.turn * kPi / 180.0));
    g->SetColor(Vireo::Color(mColor.red, mColor.green, mColor.blue, static_cast<int>(std::min(p.alpha, 255.0f))));
    g->DrawImageTransform(mImage, transform, static_cast<float>(p.x), static_cast<float>(p.y));
  }
  // Off, not the caller's state: what a caller draws next (the gate's door
  // mask) comes out plain instead of in the last particle's colour.
  g->SetColorizeImages(false);
}
