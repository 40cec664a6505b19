// The episode map from update to update: the fade, the flights of a newly
// earned star or bottle with their pop, the sphere's glow, the play button's
// glow and stars, and the ring clouds.

#include <algorithm>
#include <cmath>

#include "framework/graphics/Image.h"
#include "framework/widgets/ButtonWidgetFlex.h"
#include "game/bar/Whirlwind.h"
#include "game/effects/CLayerStandart.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectType.h"
#include "game/objects/CBaseClass.h"
#include "game/screens/MapScreen.h"
#include "game/services/AudioManager.h"
#include "game/services/GameAppFace.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceId.h"

namespace {
// Moves the map on in two strands: Update advances the fade, the flight, the pop and the sphere's
// glow, while UpdateF advances the play glow, the button stars, the clouds and the caption.
// UpdateCaption starts a flight by setting a state to kFlying together with mPopSpeed; Update then
// calls Fly for the path and Pop for the size. Star and bottle share position, progress, scale and
// sparkle members, so only one may fly at a time. Fly relies on the direction that PrepareFlight
// leaves for the same start and target.
constexpr float kPi = 3.1415927410125732f;
constexpr float kFlightLength = 300.0f;  // a flight's progress runs to 300
constexpr float kWobbleLow = 0.628418530718f;
constexpr float kWobbleHigh = 2.513174122872f;

int CelWidth(Vireo::Image* image) { return image ? image->GetCelWidth() : 0; }
int CelHeight(Vireo::Image* image) { return image ? image->GetCelHeight() : 0; }
}  // namespace

// Whole-number division rounds the step down, so a flight can outlast the parameter: 70 gives step
// 4 and 75 updates, 200 gives step 1 and 300 updates.
int MapScreen::FlightStep() {
  // The flight is int parameter 29 updates long; outside 1..300 its step
  // 300 / int parameter 29 would be 0 and the flight would never end.
  return 300 / std::clamp(GetParams().GetInt(29), 1, 300);
}

float MapScreen::FlightWeight(float t) {
  // Over t = 0 to 300, u runs from -4.7 to about -1.58 and never meets 0, so the division holds.
  // The weight is about 0.008 at the start, 1.0 near t = 183 and 0.02 at the end: a slow start, a
  // fast middle and a soft landing.
  const float u = static_cast<float>(t * 0.01039 - 4.7);
  return 3.0f * std::cos(u) / u;
}

// Scales the whole way by the sum of the weights, so that the weighted steps in Fly add up to
// about dx and dy. Both are start minus target, because Fly subtracts the travelled part from the
// start.
void MapScreen::PrepareFlight(int dx, int dy) {
  const int step = FlightStep();
  float sum = 0.0f;
  int t = 0;
  do {
    sum += FlightWeight(static_cast<float>(t));
    t += step;
  } while (t < 300);
  mFlightDirectionX = dx / static_cast<double>(sum);
  mFlightDirectionY = dy / static_cast<double>(sum);
}

// One update of the path while progress is below 300; after that each call holds the picture
// exactly on its target, which also absorbs the small rest left by the weights.
void MapScreen::Fly(int targetX, int targetY, bool bottle) {
  const GameParams& params = GetParams();
  const Vireo::FPoint& start = params.GetFPoint(10);
  Vireo::Image* picture = bottle ? IMAGE_BOTLE : IMAGE_STAR;
  if (mFlightProgress < kFlightLength && mFlightX != targetX && mFlightY != targetY) {
    mFlightProgress += static_cast<float>(FlightStep());
    mFlightTravelled += FlightWeight(mFlightProgress);
    mFlightX = start.x - mFlightTravelled * mFlightDirectionX;
    mFlightY = start.y - mFlightTravelled * mFlightDirectionY;
    if (bottle) {
      // The bottle turns int parameter 167 degrees over int parameter 28 updates.
      const int updates = params.GetInt(28);
      mTurnFraction =
          updates > 0 ? (static_cast<float>(params.GetInt(167)) * kPi / 180.0f) / static_cast<float>(updates) : 0.0f;
      mFlightTurn += mTurnFraction;
    } else {
      mTurnFraction = mFlightProgress / kFlightLength;
    }
    const double span = start.x - targetX;
    // The lift is half the horizontal way at the start and sinks to 0 at the target: from x = 100
    // to 500 it is 200, then about 141 halfway. The sign is turned for flights to the right so
    // that it stays upward.
    const double lift = 0.5 * span * std::sin(kPi * (mFlightX - targetX) / (2.0 * span));
    mArcLift = static_cast<float>(start.x < targetX ? -lift : lift);
    return;
  }
  if (bottle)
    mFlightTurn = 0.0f;
  else
    mTurnFraction = 0.0f;
  mFlightX = targetX;
  mFlightY = targetY;
  if (mSparkleEffectId == -1) {
    // Tried again next update while the effect manager is full.
    mSparkleEffectId = GetEffectManager().AddEffect(EFFECT_MAP_SPARKLES, targetX + CelWidth(picture) / 2,
                                                    targetY + CelHeight(picture) / 2);
    if (mStarCarrier) mStarCarrier->Hide();
  }
}

// Grows to the peak, shrinks to the rest size, then holds. The sign of mPopSpeed is the phase:
// positive means growing. With peak 1.5, rest 1.0 and shrinkTime 10 it turns to -0.05 at the peak,
// and the sound plays at that turn.
bool MapScreen::Pop(float shrinkTime) {
  const GameParams& params = GetParams();
  const Vireo::FPoint& peak = params.GetFPoint(196);
  const Vireo::FPoint& rest = params.GetFPoint(195);
  if (mPopSpeed > 0.0f) {
    mFlightScaleX += mPopSpeed;
    mFlightScaleY += mPopSpeed;
    if (peak.x <= mFlightScaleX) {
      mPopSpeed = static_cast<float>((rest.x - peak.x) / shrinkTime);
      GetAudioManager().PlaySound(SOUND_UI_NEW_LEVEL, false);
    }
    return false;
  }
  // Counts from the peak on, shrinking included, so true comes on the 101st update after the
  // growth at the earliest.
  mHoldCounter += 1.0f;
  if (rest.x < mFlightScaleX) {
    mFlightScaleX += mPopSpeed;
    mFlightScaleY += mPopSpeed;
    return false;
  }
  mFlightScaleX = rest.x;
  mFlightScaleY = rest.y;
  return mHoldCounter > 100.0f;
}

void MapScreen::UpdateStarPop() {
  if (mStarFlightState != kFlying || mFlightIndex >= CurrentIndex()) return;
  // The turn follows progress: 360 degrees at progress 150 gives pi. Fly sets the fraction to 0 on
  // landing, so the star rests upright.
  mFlightTurn = static_cast<float>(GetParams().GetInt(167)) * kPi / 180.0f * mTurnFraction;
  if (!Pop(GetParams().GetFloat(205))) return;
  mFlightTurn = 0.0f;
  // The end of the pop, not the landing, ends the flying state; the sparkles stop with it.
  mStarFlightState = kFlightDone;
  if (mSparkleEffectId != -1) GetEffectManager().StopEffect(mSparkleEffectId);
  mSparkleEffectId = -1;
}

void MapScreen::UpdateBottlePop() {
  if (mBottleFlightState != kFlying || !GetProfileManager().GetCurrentProfile().mg1Done[ShownEpisode() - 1]) return;
  if (!Pop(GetParams().GetFloat(207))) return;
  mBottleFlightState = kFlightDone;
  if (mSparkleEffectId != -1) GetEffectManager().StopEffect(mSparkleEffectId);
  mSparkleEffectId = -1;
}

void MapScreen::Update() {
  Widget::Update();
  const GameParams& params = GetParams();
  mPlayGlowState = mButtons[kExitPlay] && mButtons[kExitPlay]->mIsOver ? kGlowRising : kGlowFalling;
  if (mFlame) mFlame->Update();
  UpdateFlicker();
  if (mWhirlwind) mWhirlwind->Update();
  if (mStarCarrier) {
    mStarCarrier->Update();
    // Fly runs later in this update, so the trail follows the position of the update before. Half
    // a star's size centres it for a bottle too.
    mStarCarrier->SetPosition(static_cast<float>(mFlightX + CelWidth(IMAGE_STAR) / 2),
                              static_cast<float>(mFlightY + CelHeight(IMAGE_STAR) / 2 - mArcLift));
  }
  if (!mClosing) {
    ++mFadeCounter;
  } else if (--mFadeCounter <= 0) {
    // The application closes the screen; nothing of it runs after.
    if (mApp) mApp->CloseMapScreen(mPendingAction, true);
    return;
  }
  if (mStarFlightState == kFlying) {
    const Vireo::Point target = params.GetArrayElement<Vireo::Point>(87, mFlightIndex);
    Fly(target.x, target.y, false);
  }
  if (mBottleFlightState == kFlying) {
    const Vireo::Point target = params.GetArrayElement<Vireo::Point>(84, ShownEpisode() - 1);
    Fly(target.x, target.y, true);
  }
  if (mSphereGlowRising) {
    mSphereGlowAlpha += params.GetInt(74);
    // UpdateCaption starts the rise when a letter is fully shown; at 255 the glow turns and sinks
    // back to 0.
    if (mSphereGlowAlpha > 255 || mSphereGlowAlpha < 0) {
      mSphereGlowAlpha = 255;
      mSphereGlowRising = false;
    }
  } else {
    mSphereGlowAlpha = std::clamp(mSphereGlowAlpha - params.GetInt(75), 0, 255);
  }
  UpdateStarPop();
  UpdateBottlePop();
  if (mButtons[kExitBack] && mBackScroll) {
    mBackScroll->Update();
    // The pixel-exact area overrides the button's own hover state on every update.
    mButtons[kExitBack]->mIsOver = mBackScroll->mHovered;
  }
  MarkDirty();
}

void MapScreen::UpdatePlayGlow() {
  const GameParams& params = GetParams();
  const float step = params.GetFloat(208);
  if (mPlayGlowState == kGlowRising) {
    mPlayGlowAlpha = std::min(mPlayGlowAlpha + step, static_cast<float>(params.GetInt(172)));
  } else if (mPlayGlowState == kGlowFalling) {
    mPlayGlowAlpha -= step;
    if (!(mPlayGlowAlpha > 0.0f)) {
      mPlayGlowAlpha = 0.0f;
      mPlayGlowState = kGlowIdle;
    }
  }
}

void MapScreen::UpdateFlicker() {
  // An empty int array 97 has nothing to pick (no modulo by 0).
  const int count = GetParams().GetArraySize(97);
  mFlickerPick = count > 0 ? mFlickerRandom.Next() % count : 0;
}

void MapScreen::UpdateButtonStars() {
  const GameParams& params = GetParams();
  if (mWobble <= kWobbleLow)
    mWobbleDirection = 1;
  else if (mWobble >= kWobbleHigh)
    mWobbleDirection = -1;
  // The wobble swings between the two limits and turns only after reaching one, so it may
  // overshoot by a step.
  mWobble += params.GetFloat(202) * static_cast<float>(mWobbleDirection);
  mStarAAngle += params.GetFloat(200);
  mStarBAngle -= params.GetFloat(200);
}

void MapScreen::ResetPlayGlow() {
  mPlayGlowState = kGlowIdle;
  mPlayGlowAlpha = 0.0f;
}

void MapScreen::ResetButtonStars() {
  mStarAAngle = 0.0f;
  mStarBAngle = 0.0f;
  // Just below kWobbleLow, so the next update sends the wobble upwards whatever direction was
  // stored.
  mWobble = 0.6283185482025146f;
}

void MapScreen::BuildClouds() {
  const GameParams& params = GetParams();
  const Vireo::FPoint& spin = params.GetFPoint(467);
  const Vireo::Rect low = params.GetArrayElement<Vireo::Rect>(616, 0);
  const Vireo::Rect high = params.GetArrayElement<Vireo::Rect>(616, 1);
  for (int ring = 0; ring < 2; ++ring) {
    for (int k = 0; k < kClouds / 2; ++k) {
      const int c = kClouds / 2 * ring + k;
      // One draw serves as both the starting angle and the rate.
      mCloudSpin[c] = mCloudSpinRate[c] = RandomFloat(static_cast<float>(spin.x), static_cast<float>(spin.y));
      // 40 clouds at 2 pi / 40 apart close the ring evenly.
      mCloudPhase[c] = static_cast<float>(k * 0.15707963705062866);
      const int value = RandomInt(low.width, high.width);
      const int saturation = RandomInt(low.y, high.y);
      const int hue = RandomInt(low.x, high.x);
      mCloudColor[c] = ColorFromHSV(static_cast<float>(hue), static_cast<float>(saturation), static_cast<float>(value));
    }
  }
  mCloudsBuilt = true;
}

void MapScreen::UpdateF(float dt) {
  const GameParams& params = GetParams();
  GetEffectManager().UpdateF(dt);
  GetAudioManager().UpdateMusicVolume(dt * 0.01f);
  if (mFlame) mFlame->UpdateF(dt);
  UpdatePlayGlow();
  UpdateButtonStars();
  if (mWhirlwind) mWhirlwind->UpdateF(dt);
  const float turn = params.GetFloat(327);
  for (int c = 0; c < kClouds; ++c) {
    mCloudSpin[c] += mCloudSpinRate[c];
    // The first 40 clouds circle one way, the other 40 the opposite way. These steps are per call
    // and not scaled by dt.
    mCloudPhase[c] += c < kClouds / 2 ? turn : -turn;
  }
  UpdateCaption(dt);
  if (mBackScroll) mBackScroll->UpdateF(dt);
}
