/*
 * Draws the live particles with an alpha that is scaled afresh at each draw by a value from the
 * flicker array. The scaled alpha goes into a copy of the colour, so the fade kept in the particle
 * is not disturbed.
 */
#include "game/effects/CLayerMoneyClick.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/LazyTransform.h"
#include "game/effects/EffectDrawRandom.h"
#include "game/effects/EffectMath.h"
#include "game/services/GameParams.h"

namespace {
constexpr int kFlickerArray = 499;

// A flicker value; 1 (no flicker) when the array is missing or empty.
float Flicker() {
  const GameParams& params = GetParams();
  const int size = params.GetArraySize(kFlickerArray);
  // The generator steps before the size check, so it advances by the same amount whether or not
  // the array has values.
  const int r = EffectDrawRandom().Next();
  if (size <= 0) return 1.0f;
  return params.GetArrayElement<float>(kFlickerArray, r % size, 1.0f);
}
}  // namespace

void CLayerMoneyClick::Draw(Vireo::Graphics* g) {
  if (!mDesc || !g) return;
  const EmitterDesc& d = *mDesc;
  if (d.mAdditive) g->SetDrawMode(Vireo::Graphics::DRAWMODE_ADDITIVE);
  g->SetColorizeImages(true);
  if (g->mIs3D) {
    for (int i = LiveCount() - 1; i >= 0; --i) {
      const Particle& p = mParticles[i];
      if (p.mState == PARTICLE_DEAD) continue;
      // The value is picked before the drawability test, so a particle that is skipped there still
      // uses one.
      const float e = Flicker();
      const double x = p.mX + d.mDrawOffsetX, y = p.mY + d.mDrawOffsetY;
      if (!d.mImage || !effects::Drawable(x, y) || !effects::DrawableTransform(p.mScaleX, p.mScaleY, p.mRotation))
        continue;
      Vireo::Color c = p.mColor;
      // A flicker of 0.5 turns alpha 200 into 100.
      c.alpha = effects::Truncate(static_cast<double>(e) * c.alpha);
      g->SetColor(c);
      Vireo::LazyTransform t;
      t.Scale(static_cast<float>(p.mScaleX), static_cast<float>(p.mScaleY));
      t.RotateRad(p.mRotation);
      g->DrawImageTransform(d.mImage, t, static_cast<float>(x), static_cast<float>(y));
    }
  }
  g->SetDrawMode(Vireo::Graphics::DRAWMODE_NORMAL);
  g->SetColorizeImages(false);
}
