// The episode map's picture, back to front: the background, the swirl over a
// photo whose gate is ahead, the sphere with its clouds and glows, the
// photos, the bottles, the flame, the stars, the play button's decoration and
// the caption with its band.

#include <algorithm>
#include <cmath>

#include "framework/app/VireoAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/LazyTransform.h"
#include "framework/graphics/MemoryImage.h"
#include "game/bar/Whirlwind.h"
#include "game/effects/EffectManager.h"
#include "game/objects/CBaseClass.h"
#include "game/screens/MapScreen.h"
#include "game/services/AudioManager.h"
#include "game/services/GameAppFace.h"
#include "game/services/GameParams.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceId.h"

namespace {
// A place or scale the drawing converts to whole pixels: past these it lies
// beyond any screen and is not drawn at all.
constexpr double kFarthestPlace = 1.0e6;
constexpr double kLargestScale = 1.0e3;

// Comparisons with NaN are false, so an undefined coordinate is refused along with an infinite or
// distant one.
bool Placeable(double x, double y) { return std::abs(x) < kFarthestPlace && std::abs(y) < kFarthestPlace; }
bool Scalable(double sx, double sy) { return std::abs(sx) < kLargestScale && std::abs(sy) < kLargestScale; }

// A missing picture counts as zero pixels wide, so sums that centre on half its size still work
// without a null check in the caller.
int CelWidth(Vireo::Image* image) { return image ? image->GetCelWidth() : 0; }
int CelHeight(Vireo::Image* image) { return image ? image->GetCelHeight() : 0; }

void DrawAt(Vireo::Graphics* g, Vireo::Image* image, const Vireo::Point& at) {
  if (image) g->DrawImage(image, at.x, at.y);
}

// Draws image through a transform of scale and rotation, centred on (x, y).
void DrawTransformed(Vireo::Graphics* g, Vireo::Image* image, double sx, double sy, double angle, double x, double y,
                     bool subPixel) {
  // The angle has no range limit, so only its finiteness is tested. A scale of zero or below
  // passes, which the button stars need because their scale follows a sine.
  if (!image || !Placeable(x, y) || !Scalable(sx, sy) || !std::isfinite(angle)) return;
  Vireo::LazyTransform t;
  t.Reset();
  // The scale is set before the turn. When sx and sy differ, swapping the two calls would skew the
  // result.
  t.Scale(static_cast<float>(sx), static_cast<float>(sy));
  t.RotateRad(static_cast<float>(angle));
  if (subPixel)
    g->DrawImageTransformF(image, t, static_cast<float>(x), static_cast<float>(y));
  else
    g->DrawImageTransform(image, t, static_cast<float>(x), static_cast<float>(y));
}

// Fractions are cut off, so 127.9 gives 127. NaN and both infinities give 0, so a broken value
// hides the picture instead of showing it at full strength.
int HoldAlpha(double a) { return std::isfinite(a) ? static_cast<int>(std::clamp(a, 0.0, 255.0)) : 0; }
}  // namespace

void MapScreen::DrawFlying(Vireo::Graphics* g, Vireo::Image* image, double angle) {
  // The flight position is the picture's top left corner, so half a cel is added to reach the
  // centre that DrawTransformed expects. The halves are whole numbers (a cel 51 wide adds 25), as
  // they are for a bottle at rest, so landing causes no half pixel jump. Subtracting the arc lift
  // raises the picture, and a turn of 0 leaves the resting angle.
  DrawTransformed(g, image, mFlightScaleX, mFlightScaleY, angle - mFlightTurn, mFlightX + CelWidth(image) / 2,
                  mFlightY + CelHeight(image) / 2 - mArcLift, false);
}

void MapScreen::DrawFlame(Vireo::Graphics* g) {
  if (mFlame) mFlame->Draw(g);
  // The flicker was picked in the update (UpdateFlicker): a pick per frame
  // drawn would make the frame at an update depend on how many frames the
  // machine's pace let be drawn before it, and a replay would draw another.
  const int count = GetParams().GetArraySize(97);
  if (count <= 0 || !IMAGE_MAP_FLAME_OVER) return;
  // The pick is held to the table's current length: with 8 entries, a pick of 9 reads entry 7. The
  // empty table has already returned above, because the upper bound would be -1.
  const int alpha = GetParams().GetArrayElement<int>(97, std::clamp(mFlickerPick, 0, count - 1));
  const Vireo::Point& at = GetParams().GetPoint(44);
  g->SetColorizeImages(true);
  g->SetDrawMode(Vireo::Graphics::DRAWMODE_ADDITIVE);
  g->SetColor(Vireo::Color(255, 255, 255, HoldAlpha(alpha)));
  g->DrawImage(IMAGE_MAP_FLAME_OVER, at.x - IMAGE_MAP_FLAME_OVER->GetWidth() / 2,
               at.y - IMAGE_MAP_FLAME_OVER->GetHeight() / 2);
  // Both modes must be put back, because the stars drawn next set neither of them.
  g->SetDrawMode(Vireo::Graphics::DRAWMODE_NORMAL);
  g->SetColorizeImages(false);
}

void MapScreen::DrawSpherePuff(Vireo::Graphics* g) {
  if (!IMAGE_EFFECT_PUFF_ZERO) return;
  const GameParams& params = GetParams();
  const Vireo::Point& at = params.GetPoint(10);
  const Vireo::FPoint& offset = params.GetFPoint(201);
  // Point 10 is also the corner where the sphere itself is drawn, so the puff begins half a sphere
  // further left and up, less the offset. With a place of 512, a sphere 300 wide and an offset of
  // 20, x is 512 - 150 - 20 = 342.
  const double x = at.x - CelWidth(IMAGE_MAP_SPHERE) / 2 - offset.x;
  const double y = at.y - CelHeight(IMAGE_MAP_SPHERE) / 2 - offset.y;
  if (!Placeable(x, y)) return;
  g->SetColorizeImages(true);
  g->SetColor(Vireo::Color(255, 255, 150, HoldAlpha(mPlayGlowAlpha)));
  g->SetDrawMode(Vireo::Graphics::DRAWMODE_ADDITIVE);
  g->DrawImageF(IMAGE_EFFECT_PUFF_ZERO, static_cast<float>(x), static_cast<float>(y));
  g->SetColorizeImages(false);
  g->SetDrawMode(Vireo::Graphics::DRAWMODE_NORMAL);
}

void MapScreen::DrawButtonStars(Vireo::Graphics* g) {
  const GameParams& params = GetParams();
  const Vireo::Point& at = params.GetPoint(46);
  const double cx = at.x + CelWidth(IMAGE_MAP_BTN_NORMAL) / 2 - 5.0;
  const double cy = at.y + CelHeight(IMAGE_MAP_BTN_NORMAL) / 2 + 40.0;
  const double size = params.GetFloat(201);
  g->SetColorizeImages(true);
  g->SetColor(Vireo::Color(200, 200, 200, HoldAlpha(params.GetInt(166))));
  g->SetDrawMode(Vireo::Graphics::DRAWMODE_ADDITIVE);
  // The scale swings between -size and size. It passes through 0, where the star vanishes, and a
  // negative value on both axes shows the star turned by half a circle.
  const double sa = std::sin(mWobble) * size;
  DrawTransformed(g, IMAGE_EFFECT_MAP_BUTTON_STAR, sa, sa, mStarAAngle * 3.1415927410125732 / 180.0, cx, cy, true);
  // The second star lags by 1.33 radians, so the two do not vanish together: at a wobble of 0 the
  // first has scale 0 and the second about -0.97 of size. Its angle is also slowed, 100 degrees
  // becoming 88.
  const double sb = std::sin(mWobble - 1.3300000429153442) * size;
  DrawTransformed(g, IMAGE_EFFECT_MAP_BUTTON_STAR, sb, sb,
                  mStarBAngle * 0.8799999952316284 * 3.1415927410125732 / 180.0, cx, cy, true);
  g->SetDrawMode(Vireo::Graphics::DRAWMODE_NORMAL);
  g->SetColorizeImages(false);
}

void MapScreen::Draw(Vireo::Graphics* g) {
  const GameParams& params = GetParams();
  const int fadeLength = params.GetInt(66);
  // The share of the fade already passed goes to the overlay: counter 15 of 60 gives 0.25. Once
  // the counter reaches the length, the overlay is no longer opened from here.
  if (mFadeCounter < fadeLength) {
    const float fade = static_cast<float>(mFadeCounter) / static_cast<float>(fadeLength);
    if (fade < 1.0f) mOverlay.Open(std::max(fade, 0.0f));
  }
  // The per-episode pictures, places and flags cover episodes 1 to 5.
  if (mEpisode == 6) mEpisode = 5;
  const int episode = ShownEpisode();
  const PlayerProfile& profile = GetProfileManager().GetCurrentProfile();
  const bool small = mApp && mApp->mReducedDisplay;

  DrawAt(g, IMAGE_MAP_BG, Vireo::Point(0, 0));

  // The flags are worked out afresh in each draw, so a photo returns as soon as its swirl is no
  // longer due.
  std::fill(std::begin(mWhirlShown), std::end(mWhirlShown), false);
  // The test for episode 1 must come first, since that episode has no predecessor and would read
  // index -1. Episode 3 looks at mg2Done[1] and sets mWhirlShown[2], which makes the photo loop
  // below leave that photo out.
  if (mLevel == 1 && episode != 1 && !profile.mg2Done[episode - 2]) {
    mWhirlShown[episode - 1] = true;
    const Vireo::Point photo = params.GetArrayElement<Vireo::Point>(81, episode - 1);
    // The swirl is confined to a strip 180 pixels wide at the photo's x. The clip is lifted before
    // the mask is drawn, or the mask would be cut to the same strip.
    g->SetClipRect(photo.x, 0, 180, CelHeight(IMAGE_MAP_PHOTO_MASK));
    if (mWhirlwind) mWhirlwind->Draw(g);
    g->ClearClipRect();
    DrawAt(g, IMAGE_MAP_PHOTO_MASK, Vireo::Point(0, 0));
  }

  // The sphere keeps the previous episode's background until that episode's mg2Done is set:
  // episode 3 shows background 2 before and 3 after.
  const int background = episode == 1 ? 1 : profile.mg2Done[episode - 2] ? episode : episode - 1;
  DrawAt(g, SphereBackgroundImage(background), params.GetPoint(10));

  const Vireo::Point& maskAt = params.GetPoint(11);
  // The clouds may reach past the mask's rectangle, so they are clipped to it. Without a mask the
  // clip is empty.
  g->SetClipRect(maskAt.x, maskAt.y, IMAGE_MAP_SPHERE_MASK ? IMAGE_MAP_SPHERE_MASK->GetWidth() : 0,
                 IMAGE_MAP_SPHERE_MASK ? IMAGE_MAP_SPHERE_MASK->GetHeight() : 0);
  g->SetColorizeImages(true);
  g->SetDrawMode(Vireo::Graphics::DRAWMODE_NORMAL);
  if (!small && mCloudsBuilt) {
    const Vireo::FPoint& scale = params.GetFPoint(468);
    const Vireo::Point& ring = params.GetPoint(97);
    const double radius = params.GetInt(251);
    const int alpha = HoldAlpha(params.GetInt(248));
    for (int c = 0; c < kClouds; ++c) {
      const Vireo::Color& colour = mCloudColor[c];
      g->SetColor(Vireo::Color(colour.red, colour.green, colour.blue, alpha));
      // Each cloud sits on a circle around the ring point. Phase 0 puts it radius pixels to the
      // right, and a quarter turn puts it the same distance below, as y grows downward.
      DrawTransformed(g, IMAGE_EFFECT_CLOUD_1, scale.x, scale.y, mCloudSpin[c],
                      ring.x + radius * std::cos(mCloudPhase[c]), ring.y + radius * std::sin(mCloudPhase[c]), true);
    }
  }
  g->SetDrawMode(Vireo::Graphics::DRAWMODE_NORMAL);
  g->SetColorizeImages(false);
  g->ClearClipRect();

  // The order matters here: the mask covers the clouds' edges, the puff glows over the mask, and
  // the sphere then covers part of the puff.
  DrawAt(g, IMAGE_MAP_SPHERE_MASK, maskAt);
  DrawSpherePuff(g);
  DrawAt(g, IMAGE_MAP_SPHERE, params.GetPoint(10));

  g->SetColorizeImages(true);
  // Only a third of the glow value is used as alpha, so 240 becomes 80.
  g->SetColor(Vireo::Color(200, 200, 255, mSphereGlowAlpha / 3));
  g->SetDrawMode(Vireo::Graphics::DRAWMODE_ADDITIVE);
  DrawAt(g, IMAGE_MAP_BG_GLOW, params.GetPoint(43));
  g->SetDrawMode(Vireo::Graphics::DRAWMODE_NORMAL);
  g->SetColorizeImages(false);

  for (int e = 1; e <= kEpisodes; ++e) {
    if (mWhirlShown[e - 1]) continue;
    const Vireo::Point at = params.GetArrayElement<Vireo::Point>(81, e - 1);
    // Photos up to the shown episode are in colour and later ones grey. The grey list starts with
    // episode 2, hence e - 2. Episode 1 always takes the colour branch, so the index never becomes
    // -1.
    DrawAt(g, e - 1 < episode ? PhotoImage(e) : mGreyPhotos[e - 2], at);
  }

  GetEffectManager().DrawLayer(g, 12, -1);

  const int bw = CelWidth(IMAGE_BOTLE), bh = CelHeight(IMAGE_BOTLE);
  for (int e = 1; e <= kEpisodes; ++e) {
    // A bottle appears only for an episode whose mg1Done is set. The shown episode's bottle is
    // drawn in flight while flying and left out while its flight is pending, so it does not show
    // at its resting place too early.
    if (!profile.mg1Done[e - 1]) continue;
    const double angle = params.GetArrayElement<double>(98, e - 1);
    if (e == episode && mBottleFlightState == kFlying) {
      DrawFlying(g, IMAGE_BOTLE, angle);
    } else if (e != episode || mBottleFlightState != kFlightPending) {
      const Vireo::Point at = params.GetArrayElement<Vireo::Point>(84, e - 1);
      DrawTransformed(g, IMAGE_BOTLE, 1.0, 1.0, angle, at.x + bw / 2, at.y + bh / 2, false);
    }
  }

  DrawFlame(g);

  const auto drawStarAtRest = [&](int k) {
    const Vireo::Point at = params.GetArrayElement<Vireo::Point>(87, k);
    const double angle = params.GetArrayElement<double>(99, k);
    if (IMAGE_STAR && std::isfinite(angle)) g->DrawImageRotated(IMAGE_STAR, at.x, at.y, angle);
  };
  if (profile.gameFinished) {
    const double angle = params.GetArrayElement<double>(99, kEndingStar);
    if (mStarFlightState == kFlying) {
      // The ending's star pops here as well as in the update.
      const Vireo::FPoint& peak = params.GetFPoint(196);
      const Vireo::FPoint& rest = params.GetFPoint(195);
      // A positive speed means the star is still growing. Only the x scale is compared with the
      // peak, and y takes the same steps.
      if (mPopSpeed > 0.0f) {
        mFlightScaleX += mPopSpeed;
        mFlightScaleY += mPopSpeed;
        if (peak.x <= mFlightScaleX) {
          // The speed turns negative when the rest scale is below the peak, so this branch and its
          // sound run once per pop. With peak 1.5, rest 1.0 and a divisor of 10, each later step
          // is -0.05.
          mPopSpeed = static_cast<float>((rest.x - peak.x) / params.GetFloat(205));
          GetAudioManager().PlaySound(SOUND_UI_NEW_LEVEL, false);
        }
      } else {
        mFlightScaleX += mPopSpeed;
        mFlightScaleY += mPopSpeed;
        if (rest.x >= mFlightScaleX) {
          // This frame still draws the star through DrawFlying below; the next one takes the
          // resting branch. Clearing the effect id keeps the same effect from being stopped twice.
          mStarFlightState = kFlightDone;
          if (mSparkleEffectId != -1) GetEffectManager().StopEffect(mSparkleEffectId);
          mSparkleEffectId = -1;
        }
      }
      DrawFlying(g, IMAGE_STAR, angle);
    } else if (mStarFlightState == kFlightDone) {
      drawStarAtRest(kEndingStar);
    }
  }

  const int current = CurrentIndex();
  // Stars below the current index are drawn, so a current index of 3 shows 0, 1 and 2. The one
  // with the flight index follows the bottles' rule: moving while flying, absent while pending.
  for (int k = 0; k < kStars && k < current; ++k) {
    if (k == mFlightIndex && mStarFlightState == kFlying)
      DrawFlying(g, IMAGE_STAR, params.GetArrayElement<double>(99, k));
    else if (k != mFlightIndex || mStarFlightState != kFlightPending)
      drawStarAtRest(k);
  }

  DrawButtonStars(g);

  g->SetDrawMode(Vireo::Graphics::DRAWMODE_ADDITIVE);
  g->SetColorizeImages(true);
  // The sine plus 1 runs from 0 to 2, so the alpha swings between 0 and 200, with one full swing
  // in about 251 updates.
  g->SetColor(Vireo::Color(255, 255, 255, HoldAlpha((std::sin(0.025 * mUpdateCount) + 1.0) * 200.0 * 0.5)));
  DrawAt(g, IMAGE_MAP_BTN_GLOW, params.GetPoint(47));
  g->SetColorizeImages(false);
  g->SetDrawMode(Vireo::Graphics::DRAWMODE_NORMAL);
  DrawAt(g, IMAGE_MAP_BUTTON_MASK, params.GetPoint(48));

  // The caption's shade goes down first, then effect layer 13, and the caption last, so neither
  // can cover its text.
  DrawCaptionShade(g);
  GetEffectManager().DrawLayer(g, 13, -1);
  DrawCaption(g);
}
