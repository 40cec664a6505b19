/*
 * Runs the ordinary particle update, then steps each slot's frame through the rows of the picture,
 * with a shared pause at the hold frame. When a frame runs past the last row, the layer asks the
 * manager once to remove the owning effect. Drawing cuts the current row out of the picture.
 */
#include "game/effects/CLayerMG1Bubble.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/LazyTransform.h"
#include "framework/graphics/Rect.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectMath.h"
#include "platform/win32/CRuntimeRandom.h"

int CLayerMG1Bubble::Rows() const { return mDesc && mDesc->mImage ? mDesc->mImage->GetNumRows() : 1; }

void CLayerMG1Bubble::UpdateF(float dt) {
  if (!mDesc) return;
  const int max = mDesc->mMaxParticles;
  if (!mStarted) {
    // Bubbles start at scattered ages, so they do not wobble in step.
    for (int i = 0; i < max; ++i) {
      // The added age lies between 0 and 32766 and shifts the phase of the wobble, which is
      // computed from the age.
      if (mParticles[i].mAge == 0) mParticles[i].mAge += static_cast<float>(crt::rand() % 32767);
    }
    mStarted = true;
  }
  CLayerStandart::UpdateF(dt);
  const int rows = Rows();
  // This covers the whole pool, not just the live slots, and does not wait for the start delay.
  for (int i = max - 1; i >= 0; --i) {
    Particle& p = mParticles[i];
    if (effects::Truncate(p.mFrame) == mHoldFrame && p.mFramePause > mPauseTimer) {
      // Every slot waiting on the hold frame adds dt to the same timer, so two waiting together
      // use up the pause twice as fast.
      mPauseTimer += dt;
    } else {
      p.mFrame += mFrameSpeed * dt;
    }
    // With 8 rows, a frame reaching 8 is set back to 7, which keeps the last picture showing.
    if (p.mFrame >= static_cast<float>(rows) && !mEnded) {
      mEnded = true;
      p.mFrame = static_cast<float>(rows - 1);
      GetEffectManager().QueueRemove(mOwner);
    }
  }
}

void CLayerMG1Bubble::Draw(Vireo::Graphics* g) {
  if (!mDesc || !g || !g->mIs3D) return;
  Vireo::Image* image = mDesc->mImage;
  g->SetColorizeImages(true);
  g->SetFastStretch(false);
  g->SetLinearBlend(true);
  const int rows = Rows();
  for (int i = image ? LiveCount() - 1 : -1; i >= 0; --i) {
    const Particle& p = mParticles[i];
    if (!effects::Drawable(p.mX, p.mY) || !effects::DrawableTransform(p.mCellScale, p.mCellScale, 0)) continue;
    const int row = effects::Truncate(p.mFrame);
    // A row past the picture's cells shows nothing.
    if (row < 0 || row >= rows) continue;
    g->SetColor(p.mColor);
    Vireo::LazyTransform t;
    t.Scale(p.mCellScale, p.mCellScale);
    const int cellHeight = image->GetCelHeight();
    g->DrawImageTransformF(image, t, Vireo::Rect(0, row * cellHeight, image->GetWidth(), cellHeight),
                           static_cast<float>(p.mX), static_cast<float>(p.mY));
  }
  g->SetColorizeImages(false);
}
