#include "game/bar/CInfoPanel.h"

#include <cmath>

#include "game/services/GameParams.h"

namespace {
constexpr int kAnimationLength = 965;  // float: the panel's animation, in hundredths of a second
}

void CInfoPanel::Setup() {
  mAnimationDone = false;
  mAnimationTime = 0.0f;
}

void CInfoPanel::UpdateF(float t) {
  if (mAnimationDone || !std::isfinite(t)) return;
  mAnimationTime += t;
  // A length that is not positive ends the animation at once.
  if (!(mAnimationTime < GetParams().GetFloat(kAnimationLength))) mAnimationDone = true;
}
