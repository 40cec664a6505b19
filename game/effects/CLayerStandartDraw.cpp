/*
 * Draws a layer's live particles from the highest slot down, so slot 0 is drawn last. The mode,
 * the graphics object's 3D flag and the picture decide once whether anything is drawn; each
 * particle must then pass its position, area and transform tests. The particle records are only
 * read, while colorizing and draw mode are changed on the shared graphics object and set to fixed
 * values at the end.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/LazyTransform.h"
#include "game/effects/CLayerStandart.h"
#include "game/effects/EffectMath.h"

void CLayerStandart::Draw(Vireo::Graphics* g) {
  if (!mDesc || !g) return;
  const EmitterDesc& d = *mDesc;
  if (d.mAdditive) g->SetDrawMode(Vireo::Graphics::DRAWMODE_ADDITIVE);
  g->SetColorizeImages(true);
  const int mode = d.mDrawMode;
  const bool in3D = g->mIs3D;
  const bool picture = mode >= 0 && mode <= 5;
  // The 3D modes need the 3D way; a picture mode needs its picture.
  const bool drawing = (mode >= 0 && mode <= 6) && !((mode == 4 || mode == 5) && !in3D) && !(picture && !d.mImage);
  // The floor of 1 keeps the budget above zero for an empty clip rectangle. A clip of 800 x 600
  // gives 480000 for a screen and 7680000 for the layer.
  const double screen = std::max(1.0, static_cast<double>(g->mClipRect.width) * g->mClipRect.height);
  double budget = screen * kMaxDrawnScreens;
  // When nothing can be drawn the index starts at -1, so the loop is skipped but the state changes
  // after it still run.
  for (int i = drawing ? LiveCount() - 1 : -1; i >= 0; --i) {
    const Particle& p = mParticles[i];
    if (mode == 4 && p.mState == PARTICLE_DEAD) continue;
    const double x = mode == 4 ? p.mX + d.mDrawOffsetX : p.mX;
    const double y = mode == 4 ? p.mY + d.mDrawOffsetY : p.mY;
    // Positions and scales grown past any screen are not drawn: the
    // conversions to whole pixels would be undefined.
    if (!effects::Drawable(x, y)) continue;
    if (picture) {
      // The picture's area as drawn, at most the whole clip rectangle.
      double area = static_cast<double>(d.mImage->GetWidth()) * d.mImage->GetHeight();
      if (mode == 4) area *= std::fabs(p.mScaleX) * std::fabs(p.mScaleY);
      area = std::min(std::isfinite(area) ? area : screen, screen);
      // Passes over this particle without ending the loop, since a smaller one in a lower slot may
      // still fit.
      if (area > budget) continue;
      budget -= area;
    }
    g->SetColor(p.mColor);
    switch (mode) {
      case 0: g->DrawImage(d.mImage, static_cast<int>(x), static_cast<int>(y)); break;
      case 1: g->DrawImageF(d.mImage, static_cast<float>(x), static_cast<float>(y)); break;
      case 2:
        if (std::isfinite(p.mRotation))
          g->DrawImageRotated(d.mImage, static_cast<int>(x), static_cast<int>(y), p.mRotation);
        break;
      case 3:
        if (std::isfinite(p.mRotation))
          g->DrawImageRotatedF(d.mImage, static_cast<float>(x), static_cast<float>(y), p.mRotation);
        break;
      case 4: {
        if (!effects::DrawableTransform(p.mScaleX, p.mScaleY, p.mRotation)) break;
        Vireo::LazyTransform t;
        // Scale goes in before rotation; with unequal x and y scales the two orders give different
        // pictures.
        t.Scale(static_cast<float>(p.mScaleX), static_cast<float>(p.mScaleY));
        t.RotateRad(p.mRotation);
        g->DrawImageTransform(d.mImage, t, static_cast<float>(x), static_cast<float>(y));
        break;
      }
      case 5: {
        if (!std::isfinite(p.mRotation)) break;
        Vireo::LazyTransform t;
        t.RotateRad(p.mRotation);
        g->DrawImageTransformF(d.mImage, t, static_cast<float>(x), static_cast<float>(y));
        break;
      }
      case 6:
        g->SetFont(d.mFont);
        g->WriteString(d.mText, static_cast<int>(x), static_cast<int>(y), -1, -1);
        break;
      default: break;
    }
  }
  g->SetColorizeImages(false);
  g->SetDrawMode(Vireo::Graphics::DRAWMODE_NORMAL);
}
