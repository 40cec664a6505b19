#include "game/screens/MainMenuDecoration.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "framework/graphics/Color.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/LazyTransform.h"
#include "framework/graphics/Rect.h"
#include "game/effects/EffectManager.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"

namespace {

// Parameters of the scene.
constexpr int kGirlCentre = 68;      // point
constexpr int kLogoPlace = 69;       // point: the logo's top-left
constexpr int kFlameCentre = 42;     // point
constexpr int kCatEyesCentre = 25;   // fpoint
constexpr int kCatTailCentre = 26;   // fpoint
constexpr int kCatBodyCentre = 27;   // fpoint
constexpr int kBagCentre = 28;       // fpoint
constexpr int kGirlEyesCentre = 29;  // fpoint
constexpr int kCatBlinkGap = 24;     // fpoint: range of the time to the cat's next blink
constexpr int kSwayPeriod = 30;      // fpoint: range of a swing's length
constexpr int kSwayGap = 31;         // fpoint: range of the time to the next swing
constexpr int kGirlBlinkGap = 32;    // fpoint
constexpr int kScrollSpeed = 62;     // float
constexpr int kSwayMax = 68;         // float: the swing's largest amplitude, degrees
constexpr int kSwayDecay = 69;       // float
constexpr int kSwayGrowth = 70;      // float
constexpr int kSwayFrequency = 71;   // float
constexpr int kCatEyesSpeed = 72;    // float
constexpr int kTailAmplitude = 73;   // float, degrees
constexpr int kTailFrequency = 74;   // float
constexpr int kGirlEyesSpeed = 75;   // float
constexpr int kLogoGlow = 71;        // int
constexpr int kFlameTop = 72;        // int
constexpr int kFlameBottom = 73;     // int
constexpr int kCreditsColour = 27;   // rect read as a colour
constexpr int kBurstLength = 92;     // int array: range of the toggles of a burst
constexpr int kBurstGap = 93;        // float array: range of the gap between bursts
constexpr int kToggleGap = 95;       // float array: range of the gap between toggles
constexpr int kFlameWave = 96;       // float array: four frequencies, four phases
constexpr int kCreditsLines = 695;   // wstring array
constexpr int kLights = 444;         // fpoint array, three points a group

constexpr float kPi = 3.14159265f;  // as the 32-bit float holds it
// An array's elements that are read: a damaged descriptor's count is not
// taken as a reason to loop for ever.
constexpr int kMostElements = 100000;
// The floor the flame keeps while the bag swings.
constexpr int kSwingFlameFloor = 80;

const GameParams& P() { return GetParams(); }

int Count(int array) { return std::clamp(P().GetArraySize(array), 0, kMostElements); }

float FloatElement(int array, int i) { return P().GetArrayElement<float>(array, i); }

float RandomBetween(const Vireo::FPoint& range) {
  return RandomFloat(static_cast<float>(range.x), static_cast<float>(range.y));
}

int ClampByte(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, 255)); }

// The sum of two products of a sine and a cosine over eight values of an
// array: four frequencies, then four phases.
double Wave(int array, double t) {
  double a[8];
  for (int i = 0; i < 8; ++i) a[i] = FloatElement(array, i);
  return std::sin(a[0] * t + a[4]) * std::cos(a[1] * t + a[5]) + std::sin(a[2] * t + a[6]) * std::cos(a[3] * t + a[7]);
}

std::unique_ptr<CBaseClass> MakeObject(Vireo::Image* image, float x, float y) {
  auto object = std::make_unique<CBaseClass>();
  object->LoadImages();
  object->SetImage(image);
  object->SetPosition(x, y);
  return object;
}

std::unique_ptr<CBaseClass> MakeObject(Vireo::Image* image, const Vireo::FPoint& centre) {
  return MakeObject(image, static_cast<float>(centre.x), static_cast<float>(centre.y));
}

}  // namespace

MainMenuDecoration::MainMenuDecoration() = default;
MainMenuDecoration::~MainMenuDecoration() = default;

void MainMenuDecoration::Setup() {
  const GameParams& p = P();
  const Vireo::Point& girl = p.GetPoint(kGirlCentre);
  mGirl = MakeObject(IMAGE_MAIN_GIRL, static_cast<float>(girl.x), static_cast<float>(girl.y));
  mBag = MakeObject(IMAGE_MAIN_GIRL_BAG, p.GetFPoint(kBagCentre));
  mCatTail = MakeObject(IMAGE_MAIN_CAT_TAIL, p.GetFPoint(kCatTailCentre));
  mCatEyes = MakeObject(IMAGE_MAIN_CAT_EYES, p.GetFPoint(kCatEyesCentre));
  mCatEyes->SetAnimation(0, 1, 0, p.GetFloat(kCatEyesSpeed), true);
  mGirlEyes = MakeObject(IMAGE_MAIN_GIRL_EYES, p.GetFPoint(kGirlEyesCentre));
  mCatBody = MakeObject(IMAGE_MAIN_CAT_ZAD, p.GetFPoint(kCatBodyCentre));

  mCatBlinkClosing = false;
  mFlickerCounter = 0.0f;
  mLogoGlow = 0.0f;
  mNextBurst = RandomFloat(FloatElement(kBurstGap, 0), FloatElement(kBurstGap, 1));
  mBurstLength = RandomInt(p.GetArrayElement<int>(kBurstLength, 0), p.GetArrayElement<int>(kBurstLength, 1));
  mScrollOffset = 0.0f;
  mNextToggle = 0.0f;
  mBurstCount = 0;
  mScrollPeriod = static_cast<float>(2 * 768 + 100 + 60 * Count(kCreditsLines));

  mTailAngle = 0.0f;
  mBagAngle = 0.0f;
  mTime = 0.0f;
  mCreditsMode = false;
  mNextCatBlink = RandomBetween(p.GetFPoint(kCatBlinkGap));
  mNextGirlBlink = RandomBetween(p.GetFPoint(kGirlBlinkGap));
  mNextSway = RandomBetween(p.GetFPoint(kSwayGap));
  mSwayEnd = -1.0f;
  mFlameAlpha = p.GetInt(kFlameTop);
  mSwayAmplitude = 0.0f;
  mSwayState = SWAY_AT_REST;
}

void MainMenuDecoration::Update() {
  if (!mGirl) return;
  mGirl->Update();
  mCatEyes->Update();
  mCatBody->Update();
}

void MainMenuDecoration::AdvanceTime(float dt) { mTime += dt; }

void MainMenuDecoration::UpdateF(float dt) {
  if (!mGirl) return;
  const GameParams& p = P();
  mGirl->UpdateF(dt);
  UpdateLogoFlicker();
  if (CreditsShowing()) mScrollOffset += p.GetFloat(kScrollSpeed) * dt;
  mTailAngle = p.GetFloat(kTailAmplitude) * std::sin(p.GetFloat(kTailFrequency) * mTime) * kPi / 180.0f;

  // The cat blinks: the eyes close over two frames, then open over one.
  const float catSpeed = p.GetFloat(kCatEyesSpeed);
  if (mTime >= mNextCatBlink) {
    mNextCatBlink = mTime + RandomBetween(p.GetFPoint(kCatBlinkGap));
    mCatEyes->SetAnimation(0, 1, 0, catSpeed, false);
    mCatEyes->RestartAnimation();
    if (!mCreditsMode) mCatEyes->Show();
    mCatBlinkClosing = true;
  }
  if (!mCatEyes->mAnimating) {
    if (mCatBlinkClosing) {
      mCatEyes->SetAnimation(0, 0, 0, catSpeed, false);
      mCatEyes->RestartAnimation();
      if (!mCreditsMode) mCatEyes->Show();
      mCatBlinkClosing = false;
    } else {
      mCatEyes->Hide();
    }
  }
  mCatEyes->UpdateF(dt);

  // The girl blinks; her eyes advance twice a call.
  if (mTime >= mNextGirlBlink) {
    mNextGirlBlink = mTime + RandomBetween(p.GetFPoint(kGirlBlinkGap));
    mGirlEyes->SetAnimation(0, 0, 0, p.GetFloat(kGirlEyesSpeed), false);
    mGirlEyes->RestartAnimation();
    if (!mCreditsMode) mGirlEyes->Show();
  }
  for (int i = 0; i < 2; ++i) {
    if (!mGirlEyes->mAnimating) mGirlEyes->Hide();
    mGirlEyes->UpdateF(dt);
  }

  // The flame flickers by its wave; while the bag swings it burns brighter.
  const int flameTop = p.GetInt(kFlameTop);
  const double wave = Wave(kFlameWave, mTime) + 1.0;
  const std::int64_t v = std::isfinite(wave) ? static_cast<std::int64_t>(wave) : 0;  // truncated toward zero
  std::int64_t flame = static_cast<std::int64_t>(flameTop) * v;
  if (mTime >= mNextSway) {
    if (mSwayEnd == -1.0f) {
      mSwayEnd = mTime + RandomBetween(p.GetFPoint(kSwayPeriod));
      mSwayAmplitude = p.GetFloat(kSwayMax) * 0.25f;
      mSwayState = SWAY_GROWING;
      mSwayStep = 0.0f;
    }
    flame = std::min<std::int64_t>(std::max<std::int64_t>(flame, kSwingFlameFloor), flameTop);
    if (mTime >= mSwayEnd) {
      mNextSway = mTime + RandomBetween(p.GetFPoint(kSwayGap));
      mSwayEnd = -1.0f;
    }
  } else {
    flame = std::min<std::int64_t>(std::max<std::int64_t>(flame, p.GetInt(kFlameBottom)), flameTop);
  }
  mFlameAlpha = static_cast<int>(flame);

  // The bag's swing grows to its amplitude, then dies away.
  switch (mSwayState) {
    case SWAY_AT_REST: mBagAngle = 0.0f; break;
    case SWAY_GROWING:
      mSwayAmplitude += p.GetFloat(kSwayGrowth);
      if (mSwayAmplitude >= p.GetFloat(kSwayMax)) {
        mSwayAmplitude = p.GetFloat(kSwayMax);
        mSwayState = SWAY_DYING;
      }
      break;
    case SWAY_DYING:
      mSwayAmplitude -= p.GetFloat(kSwayDecay);
      if (mSwayAmplitude <= 0.0f) {
        mSwayAmplitude = 0.0f;
        mSwayState = SWAY_AT_REST;
      }
      break;
    default: mSwayState = SWAY_AT_REST; break;
  }
  if (mSwayState == SWAY_GROWING || mSwayState == SWAY_DYING) {
    mBagAngle = std::sin(p.GetFloat(kSwayFrequency) * mSwayStep) * kPi * mSwayAmplitude / 180.0f;
    mSwayStep += 1.0f;
  }
  mCatBody->UpdateF(dt);
}

void MainMenuDecoration::UpdateLogoFlicker() {
  const GameParams& p = P();
  mFlickerCounter += 1.0f;
  if (mFlickerCounter < mNextBurst || mFlickerCounter < mNextToggle) return;
  const float glow = static_cast<float>(p.GetInt(kLogoGlow));
  mLogoGlow = mLogoGlow == glow ? 0.0f : glow;
  mNextToggle = mFlickerCounter + RandomFloat(FloatElement(kToggleGap, 0), FloatElement(kToggleGap, 1));
  if (mLogoGlow == 0.0f) ++mBurstCount;
  if (mBurstCount >= mBurstLength) {
    mBurstCount = 0;
    mBurstLength = RandomInt(p.GetArrayElement<int>(kBurstLength, 0), p.GetArrayElement<int>(kBurstLength, 1));
    mNextBurst = mFlickerCounter + RandomFloat(FloatElement(kBurstGap, 0), FloatElement(kBurstGap, 1));
  }
}

void MainMenuDecoration::Draw(Vireo::Graphics* g) {
  if (!mGirl) return;
  const GameParams& p = P();
  g->SetColorizeImages(false);
  mGirl->Draw(g);
  mGirlEyes->Draw(g);
  mCatEyes->Draw(g);

  // Bag and tail follow the girl's alpha.
  g->SetColorizeImages(true);
  g->SetColor(Vireo::Color(255, 255, 255, GirlAlpha()));
  g->DrawImageRotated(mBag->mImage, mBag->mLeft, mBag->mTop, mBagAngle, 37, 7);
  g->DrawImageRotated(mCatTail->mImage, mCatTail->mLeft, mCatTail->mTop, mTailAngle, 12, 13);

  g->SetColorizeImages(false);
  mCatBody->Draw(g);
  const Vireo::Point& logo = p.GetPoint(kLogoPlace);
  g->DrawImage(IMAGE_MAIN_LOGO_01, logo.x, logo.y);
  g->SetColorizeImages(true);
  g->SetColor(Vireo::Color(255, 255, 255, ClampByte(HoldToInt(mLogoGlow))));
  g->DrawImage(IMAGE_MAIN_LOGO_02, logo.x, logo.y);
  g->SetColorizeImages(false);

  DrawLights(g);
  DrawCreditsScroll(g);

  if (Vireo::Image* flame = IMAGE_MAP_FLAME_OVER) {
    const Vireo::Point& centre = p.GetPoint(kFlameCentre);
    g->SetColorizeImages(true);
    g->SetDrawMode(Vireo::Graphics::DRAWMODE_ADDITIVE);
    g->SetColor(Vireo::Color(255, 255, 100, ClampByte(mFlameAlpha)));
    g->DrawImage(flame, centre.x - flame->GetWidth() / 2, centre.y - flame->GetHeight() / 2);
    g->SetDrawMode(Vireo::Graphics::DRAWMODE_NORMAL);
    g->SetColorizeImages(false);
  }
  GetEffectManager().DrawLayer(g, 0, -1);
}

void MainMenuDecoration::DrawLights(Vireo::Graphics* g) {
  const int groups = Count(kLights) / 3;
  Vireo::Image* const lights[3] = {IMAGE_LIGHT_RED, IMAGE_LIGHT_YELLOW, IMAGE_LIGHT_GREEN};
  Vireo::LazyTransform transform;
  for (int group = 0; group < groups; ++group) {
    transform.Reset();
    transform.Scale(0.75f, 0.75f);
    for (int k = 0; k < 3; ++k) {
      const Vireo::FPoint at = P().GetArrayElement<Vireo::FPoint>(kLights, group * 3 + k);
      g->DrawImageTransform(lights[k], transform, static_cast<float>(at.x), static_cast<float>(at.y));
    }
  }
}

void MainMenuDecoration::DrawCreditsScroll(Vireo::Graphics* g) {
  if (!CreditsShowing()) return;
  // Back by whole periods; an offset that a damaged speed has made too
  // large for the loop (or for a float's steps) is reduced in one go.
  if (!std::isfinite(mScrollOffset)) mScrollOffset = 0.0f;
  if (mScrollPeriod > 0.0f && mScrollOffset > mScrollPeriod) {
    if (mScrollOffset > 64.0f * mScrollPeriod) mScrollOffset = std::fmod(mScrollOffset, mScrollPeriod);
    while (mScrollOffset > mScrollPeriod) mScrollOffset -= mScrollPeriod;
  }
  const int fade = 255 - GirlAlpha();
  const Vireo::Rect& colour = P().GetRect(kCreditsColour);
  const Vireo::Color shadow(0, 0, 0, fade);
  const Vireo::Color text(ClampByte(colour.x), ClampByte(colour.y), ClampByte(colour.width), fade);
  g->SetFont(FONT_TEXT);
  g->SetColorizeImages(true);
  const int rise = HoldToInt(mScrollOffset * 0.5f);
  const int lines = Count(kCreditsLines);
  for (int i = 0; i < lines; ++i) {
    const int y = 30 * i - rise + 768;
    const std::wstring line = P().GetArrayElement<std::wstring>(kCreditsLines, i);
    g->SetColor(shadow);
    g->WriteWordWrapped(Vireo::Rect(41, y + 1, 500, 1000), line, -1, -1);
    g->SetColor(text);
    g->WriteWordWrapped(Vireo::Rect(40, y, 500, 1000), line, -1, -1);
  }
  g->SetColorizeImages(false);
}

void MainMenuDecoration::EnterCreditsMode() {
  if (!mGirl) return;
  for (CBaseClass* o : {mGirl.get(), mBag.get(), mCatTail.get(), mCatBody.get(), mCatEyes.get(), mGirlEyes.get()})
    o->SetVisible(false);
  mScrollOffset = 0.0f;
  mCreditsMode = true;
}

void MainMenuDecoration::LeaveCreditsMode() {
  if (!mGirl) return;
  for (CBaseClass* o : {mGirl.get(), mBag.get(), mCatBody.get(), mCatTail.get()}) o->SetVisible(true);
  mCreditsMode = false;
}

int MainMenuDecoration::GirlAlpha() const { return mGirl ? mGirl->GetAlpha() : 255; }

bool MainMenuDecoration::CreditsShowing() const { return mCreditsMode || GirlAlpha() != 255; }
