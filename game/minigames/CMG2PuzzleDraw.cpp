// The gate's drawing: the frame, the door picture under the pieces while the
// gate is incomplete, the pieces in their draw order, and once solved the
// turning stars, the glow and the whirl inside the arch.

#include <cmath>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/LazyTransform.h"
#include "game/bar/Whirlwind.h"
#include "game/effects/EffectManager.h"
#include "game/minigames/CMG2Puzzle.h"
#include "game/minigames/CMG2Slice.h"
#include "game/minigames/CTextCloud.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"

// Both stars share one size, the sine of mStarSwing times float 135, so they shrink to nothing
// where the sine crosses zero and are mirrored while it is negative. Colorizing is not switched on
// here; Draw does that before the call.
void CMG2Puzzle::DrawTurningStars(Vireo::Graphics* g) {
  const GameParams& p = GetParams();
  g->SetDrawMode(Vireo::Graphics::DRAWMODE_ADDITIVE);
  g->SetColor(Vireo::Color(255, 255, 150, p.GetInt(121)));
  const float s = static_cast<float>(std::sin(mStarSwing)) * p.GetFloat(135);
  const struct {
    Vireo::Image* image;
    float spin;
  } stars[] = {{IMAGE_EFFECT_STAR_BOTTLE, mStarSpin1}, {IMAGE_EFFECT_STAR_BOTTLE_1, mStarSpin2}};
  for (const auto& star : stars) {
    if (!star.image) continue;
    Vireo::LazyTransform t;
    t.Scale(s, s);
    t.RotateDeg(star.spin);
    g->DrawImageTransformF(star.image, t, mX, mY);
  }
  g->SetDrawMode(Vireo::Graphics::DRAWMODE_NORMAL);
}

void CMG2Puzzle::DrawArchGlow(Vireo::Graphics* g) {
  const GameParams& p = GetParams();
  const Vireo::Rect arch = p.GetRect(20);  // corners (x, y) and (width, height)
  const Vireo::FPoint centre = p.GetFPoint(398);
  // Rect 20 holds two corners, so widths and heights come from subtraction: (100, 50, 300, 400)
  // gives the clips (100, 60, 200, 340) and (110, 50, 180, 10). The top strip is 10 pixels shorter
  // at each end, which cuts the arch's corners. The clips must not overlap, or the additive glow
  // would count twice there.
  const Vireo::Rect clips[2] = {
      {arch.x, arch.y + 10, arch.width - arch.x, arch.height - arch.y - 10},
      {arch.x + 10, arch.y, arch.width - arch.x - 20, 10},
  };
  for (const Vireo::Rect& clip : clips) {
    g->SetClipRect(clip);
    if (IMAGE_EFFECT_EFFECT_PUFF) {
      Vireo::LazyTransform t;
      t.Scale(static_cast<float>(mGlowScaleX), static_cast<float>(mGlowScaleY));
      g->SetDrawMode(Vireo::Graphics::DRAWMODE_ADDITIVE);
      g->SetColor(Vireo::Color(255, 255, 255, 255));
      g->DrawImageTransformF(IMAGE_EFFECT_EFFECT_PUFF, t, static_cast<float>(centre.x), static_cast<float>(centre.y));
      g->SetDrawMode(Vireo::Graphics::DRAWMODE_NORMAL);
    }
    g->SetColorizeImages(true);
    // The whirl waits until the glow has grown past float 283, and is then drawn once under each
    // clip.
    if (mWhirlwind && mGlowScaleX > p.GetFloat(283)) mWhirlwind->Draw(g);
  }
  g->ClearClipRect();
  // Drawn after the clip is cleared, so the mask covers the glow and the whirl, and the phrase
  // comes on top of both.
  if (IMAGE_MG2_THE_DOOR_MASK) {
    const Vireo::Point at = p.GetPoint(89);
    g->DrawImage(IMAGE_MG2_THE_DOOR_MASK, at.x, at.y);
  }
  mTextCloud->Draw(g);
}

void CMG2Puzzle::Draw(Vireo::Graphics* g) {
  const GameParams& p = GetParams();
  // Cleared before the pieces are drawn: the first resting piece of the frame draws the trail
  // layer and sets this again.
  mTrailLayerDrawn = false;
  const int fade = HoldToInt(mFade);
  g->SetColorizeImages(true);
  g->SetColor(Vireo::Color(255, 255, 255, fade));
  CBaseClass::Draw(g);
  if (mSolved) DrawTurningStars(g);

  const Vireo::FPoint at = p.GetFPoint(40), size = p.GetFPoint(41);
  g->SetClipRect(HoldToInt(at.x), HoldToInt(at.y), HoldToInt(size.x), HoldToInt(size.y));
  GetEffectManager().DrawLayer(g, 8, -1);
  g->ClearClipRect();

  // Set again because the turning stars leave their own yellow colour and alpha behind.
  g->SetColorizeImages(true);
  g->SetColor(Vireo::Color(255, 255, 255, fade));
  if (!mSolved && mDoorImage) {
    const Vireo::Point offset = p.GetPoint(87);
    g->DrawImage(mDoorImage, HoldToInt(mX) - mDoorImage->GetWidth() / 2 + offset.x,
                 HoldToInt(mY) - mDoorImage->GetHeight() / 2 + offset.y);
  }
  for (int index : mDrawOrder) {
    CMG2Slice& s = *mSlices[static_cast<std::size_t>(index)];
    s.Draw(g);
  }
  // After the pieces, so that the glow shines over the completed picture.
  if (mSolved) DrawArchGlow(g);
  g->SetColorizeImages(false);
}
