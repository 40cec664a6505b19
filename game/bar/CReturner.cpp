#include "game/bar/CReturner.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"

namespace {
constexpr int kFlightSpeed = 963;  // float: pixels flown per hundredth of a second
constexpr int kCurveLift = 964;    // float: how far the curve's middle point is lifted, in pixels
}  // namespace

void CReturner::Start(double fromX, double fromY, double toX, double toY, int kind, int index, bool curved) {
  mKind = kind;
  mIndex = index;
  mArrived = false;
  mDistance = 0.0f;
  mPath = std::make_unique<NaturalCubicSpline>();
  mPath->AddPoint(fromX, fromY);
  if (curved) {
    const float lift = GetParams().GetFloat(kCurveLift);
    const double held = std::isfinite(lift) ? std::clamp(static_cast<double>(lift), -4096.0, 4096.0) : 0.0;
    mPath->AddPoint((fromX + toX) / 2.0, std::min(fromY, toY) - held);
  }
  mPath->AddPoint(toX, toY);
  mX = static_cast<float>(fromX);
  mY = static_cast<float>(fromY);
}

void CReturner::UpdateF(float dt) {
  if (!mPath || mArrived || !std::isfinite(dt)) return;
  const float speed = GetParams().GetFloat(kFlightSpeed);
  // A speed that is not positive would never arrive: the flight ends at once.
  mDistance = speed > 0.0f && std::isfinite(speed) ? mDistance + speed * std::max(0.0f, dt) : mPath->GetLength();
  const Vireo::FPoint at = mPath->GetPointAtLength(mDistance);
  mX = static_cast<float>(at.x);
  mY = static_cast<float>(at.y);
  if (mDistance >= mPath->GetLength()) {
    mArrived = true;
    // Kinds 1 and 2 show their bar object again; the bar objects come with
    // the bar level.
  }
}

void CReturner::Draw(Vireo::Graphics* g) {
  if (!g || !mImage || mKind >= 4) return;
  g->DrawImage(mImage, HoldToInt(mX) - mImage->GetWidth() / 2, HoldToInt(mY) - mImage->GetHeight() / 2);
}
