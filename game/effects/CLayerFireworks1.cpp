/*
 * Adds trail copies to the firework motion: the motion step copies a moving particle before moving
 * it, the layer update ages the copies and lets them fall, and drawing puts them beneath the live
 * particles. A copy keeps its own place and scale but takes its colour from the parent's slot at
 * each draw.
 */
#include "game/effects/CLayerFireworks1.h"

#include <cmath>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/LazyTransform.h"
#include "game/effects/EffectMath.h"
#include "game/services/GameHelpers.h"

void CLayerFireworks1::UpdateF(float dt) {
  for (Particle& t : mTrails) {
    t.mAge += dt;
    const double fallFrom = static_cast<double>(t.mLife) * mTrailFallStart;
    // The fall per update grows with the age past the threshold: 10 hundredths past it with
    // gravity 0.02 adds 0.2 to y.
    if (t.mAge > fallFrom) t.mY += (t.mAge - fallFrom) * t.mGravity;
  }
  CLayerStandart::UpdateF(dt);
}

void CLayerFireworks1::UpdateParticleState(float dt, int i) {
  Particle& p = mParticles[i];
  if (p.mState != PARTICLE_FADE_OUT) {
    CLayerStandart::UpdateParticleState(dt, i);
    return;
  }
  // Doubling comes before truncation: a rate of 5.1 with dt 1 takes 10 from the alpha.
  p.mColor.alpha =
      effects::SubtractHeld(p.mColor.alpha, effects::Truncate(static_cast<double>(p.mFadeOutRate) * dt * 2));
  if (p.mColor.alpha < 0) {
    p.mColor.alpha = 0;
    p.mState = PARTICLE_DEAD;
  }
}

void CLayerFireworks1::UpdateParticleMotion(float dt, int i) {
  Particle& p = mParticles[i];
  const int interval = mTrailInterval < 1 ? 1 : mTrailInterval;
  if (p.mState != PARTICLE_DEAD) {
    int n = effects::Truncate(p.mAge);
    // Zero divides by every interval, so an age below 1 counts as 1 and makes a copy only when the
    // interval is 1.
    if (n == 0) n = 1;
    if (p.mDriftX != 0 && p.mDriftY != 0 && n % interval == 0 && mTrailCount < kMaxTrails) {
      if (mTrails.empty()) mTrails.reserve(kMaxTrails);
      Particle copy = p;
      // The parent is a slot index, which lets Draw find the colour.
      copy.mParent = i;
      copy.mX += RandomFloat(-4.0f, 4.0f);
      const double along = static_cast<double>(p.mAge) / p.mLife;
      auto scale = [along](double start, double end) {
        // Scaling from 0.5 to 1.5 gives 1.0 at half the life; the cap holds a growing copy at its
        // end scale.
        const double s = start + (end - start) * along;
        return s > end ? end : s;
      };
      copy.mScaleX = scale(mTrailScaleStartX, mTrailScaleEndX);
      copy.mScaleY = scale(mTrailScaleStartY, mTrailScaleEndY);
      mTrails.push_back(copy);
      ++mTrailCount;
    }
  }
  ShapeDrift(p, dt, i);
  Wobble(p);
  float g = p.mGravity;
  if (p.mAge >= mGravityStart * p.mLife) {
    // The sine is positive between 0 and pi, the launches that go up the screen, and is largest
    // straight up: gravity 0.02 with boost 0.5 becomes 0.03 there.
    if (p.mAngle > 0 && p.mAngle < effects::kPi) g += mUpBoost * p.mGravity * std::sin(p.mAngle);
    p.mY += static_cast<double>(g) * p.mAge;
  }
  p.mX += p.mAge * p.mVelX;
  p.mY += p.mAge * p.mVelY;
  p.mRotation += p.mSpin * dt;
}

void CLayerFireworks1::Draw(Vireo::Graphics* g) {
  if (!mDesc || !g) return;
  const EmitterDesc& d = *mDesc;
  if (d.mAdditive) g->SetDrawMode(Vireo::Graphics::DRAWMODE_ADDITIVE);
  g->SetColorizeImages(true);
  if (d.mDrawMode == 4 && g->mIs3D && d.mImage) {
    for (const Particle& t : mTrails) {
      if (t.mParent == -1 || t.mParent >= LiveCount() - 1 || t.mState == PARTICLE_DEAD) continue;
      const double x = t.mX + d.mDrawOffsetX, y = t.mY + d.mDrawOffsetY;
      if (!effects::Drawable(x, y) || !effects::DrawableTransform(t.mScaleX, t.mScaleY, t.mRotation)) continue;
      // Using the parent's present colour makes the trail fade along with it.
      g->SetColor(mParticles[t.mParent].mColor);
      Vireo::LazyTransform transform;
      transform.Scale(static_cast<float>(t.mScaleX), static_cast<float>(t.mScaleY));
      transform.RotateRad(t.mRotation);
      g->DrawImageTransform(d.mImage, transform, static_cast<float>(x), static_cast<float>(y));
    }
  }
  g->SetColorizeImages(false);
  g->SetDrawMode(Vireo::Graphics::DRAWMODE_NORMAL);
  CLayerStandart::Draw(g);
}
