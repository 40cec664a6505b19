/*
 * Runs a small state machine in UpdateF that moves mAlpha, and passes that value to the button
 * through SetAlpha and to the credits text in Draw. A press in ButtonDepress starts the fade-out,
 * the last state raises mDone, and the following Update closes the screen and tells the
 * application. The scroll and the logo's glow advance beside it on their own counters, whatever
 * the state. The constructor already reads the parameters and the girl's image, so both must be in
 * place before it runs.
 */
#include "game/screens/CreditsScreen.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/directx/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/ButtonWidgetFlex.h"
#include "framework/widgets/WidgetManager.h"
#include "game/effects/EffectManager.h"
#include "game/objects/CBaseClass.h"
#include "game/screens/ComicsScreen.h"
#include "game/screens/MainMenuDecoration.h"
#include "game/services/AudioManager.h"
#include "game/services/GameAppFace.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kCreditsLines = 695;   // wstring array
constexpr int kGlowWaves = 91;       // float array: four frequencies, four phases
constexpr int kBurstLengths = 92;    // int array: range of dips in a burst
constexpr int kBurstPauses = 93;     // float array: range of the pause before a burst
constexpr int kButtonColours = 891;  // rect array: label, label under the mouse
constexpr int kBackLabel = 13;       // string
constexpr int kGirlCentre = 68;      // point
constexpr int kLogoPlace = 69;       // point
constexpr int kTextColour = 27;      // rect
constexpr int kFadeInSpeed = 63;     // float
constexpr int kFadeOutSpeed = 64;    // float

// Reads a rect parameter as a colour: x, y and width are red, green and blue, and the height is
// ignored. Values out of range are clamped, so an x of 300 gives a red of 255.
Vireo::Color Colour(const Vireo::Rect& r, int alpha) {
  return Vireo::Color(std::clamp(r.x, 0, 255), std::clamp(r.y, 0, 255), std::clamp(r.width, 0, 255),
                      std::clamp(alpha, 0, 255));
}

Vireo::Rect ButtonColour(int index) { return GetParams().GetArrayElement<Vireo::Rect>(kButtonColours, index); }

int NextBurstLength() {
  const GameParams& p = GetParams();
  return RandomInt(p.GetArrayElement<int>(kBurstLengths, 0), p.GetArrayElement<int>(kBurstLengths, 1));
}

float NextBurstPause() {
  const GameParams& p = GetParams();
  return RandomFloat(p.GetArrayElement<float>(kBurstPauses, 0), p.GetArrayElement<float>(kBurstPauses, 1));
}

// One fade step of the button: the parameter times dt, truncated, held to
// a step that cannot carry the alpha past its range.
int FadeStep(int speedParam, float dt) {
  // A speed of 2.5 with a dt of 1 gives a step of 2; a product of 900 is held to 255.
  return std::clamp(HoldToInt(std::trunc(GetParams().GetFloat(speedParam) * dt)), -255, 255);
}

}  // namespace

// The period is twice the pixels of a full pass, because Draw moves the text one pixel for two
// counts. With 10 lines it is 1536 + 100 + 600 = 2236, a rise of 1118 pixels, which leaves the top
// of the last line at 768 - 1118 + 270 = -80 when the pass starts again.
CreditsScreen::CreditsScreen(GameAppFace* app, bool flag)
    : mApp(app),
      mScrollPeriod(2 * kScreenHeight + 100 + 60 * static_cast<int>(ComicsScreen::StringArray(kCreditsLines).size())),
      mGirl(std::make_unique<CBaseClass>()),
      mNextBurst(NextBurstPause()),
      mBurstLength(NextBurstLength()),
      mFlag(flag) {
  mGirl->LoadImages();
  mGirl->SetImage(IMAGE_MAIN_GIRL);
  const Vireo::Point& centre = GetParams().GetPoint(kGirlCentre);
  mGirl->SetPosition(static_cast<float>(centre.x), static_cast<float>(centre.y));
}

// Close leaves mBackButton null, and then nothing is done here. Otherwise the button is deleted in
// this body, before the member mFadedButton that its up image may point to.
CreditsScreen::~CreditsScreen() {
  if (mBackButton && mBackButton->mWidgetManager) mBackButton->mWidgetManager->RemoveWidget(mBackButton);
  delete mBackButton;
}

void CreditsScreen::AddedToManager(Vireo::WidgetManager* manager) {
  mFadedButton = std::make_unique<Vireo::DDImage>();
  // Alpha and state start over, so a screen added again fades in from nothing.
  mAlpha = 0;
  mState = kFadingIn;
  Widget::AddedToManager(manager);
  if (!mBackButton) mBackButton = new Vireo::ButtonWidgetFlex(kBackButtonId, this);
  mBackButton->SetFont(FONT_BUTTON);
  mBackButton->mLabel = GetParams().GetString(kBackLabel);
  // On a repeated add the button may still point at the faded picture replaced above; this
  // assignment drops that pointer.
  mBackButton->mUpImage = IMAGE_MAIN_BTN_NORMAL;
  mBackButton->mOverImage = IMAGE_MAIN_BTN_OVER;
  mBackButton->mDownImage = IMAGE_MAIN_BTN_DOWN;
  // Slot 0 is the one SetAlpha fades later; slots 1 and 2 share the second colour and stay opaque.
  mBackButton->SetColor(0, Colour(ButtonColour(0), 255));
  mBackButton->SetColor(1, Colour(ButtonColour(1), 255));
  mBackButton->SetColor(2, Colour(ButtonColour(1), 255));
  const int w = IMAGE_MAIN_BTN_NORMAL ? IMAGE_MAIN_BTN_NORMAL->GetWidth() : 0;
  const int h = IMAGE_MAIN_BTN_NORMAL ? IMAGE_MAIN_BTN_NORMAL->GetHeight() : 0;
  // Centred, with a gap of one button height below it: a 200 by 60 image gives x = 412 and y =
  // 648. Without the image the button has no size.
  mBackButton->Resize((kScreenWidth - w) / 2, kScreenHeight - 2 * h, w, h);
  mBackButton->ShowHandCursor(true);
  manager->AddWidget(mBackButton);
}

void CreditsScreen::RemovedFromManager(Vireo::WidgetManager* manager) {
  Widget::RemovedFromManager(manager);
  if (mBackButton && mBackButton->mWidgetManager) manager->RemoveWidget(mBackButton);
}

void CreditsScreen::Close() {
  if (mWidgetManager) mWidgetManager->RemoveWidget(this);
  mApp->SafeDeleteWidget(this);
  if (mBackButton) {
    // RemovedFromManager may have taken the button off already, so its own manager pointer
    // decides.
    if (mBackButton->mWidgetManager) mBackButton->mWidgetManager->RemoveWidget(mBackButton);
    mApp->SafeDeleteWidget(mBackButton);
    mBackButton = nullptr;
  }
}

void CreditsScreen::ButtonDepress(int id) {
  if (id != kBackButtonId || !mBackButton) return;
  mBackButton->SetDisabled(true);
  mBackButton->mMouseVisible = false;
  // The fade-out starts from the alpha reached so far, even if the fade-in has not ended.
  mState = kFadingOut;
  GetAudioManager().PlaySound(SOUND_UI_CLICK, false);
}

// Redraws the normal button image into mFadedButton at the given alpha and makes that the up
// image, then gives the label the same alpha. Without the image the label still fades.
void CreditsScreen::SetAlpha(int alpha) {
  const int a = std::clamp(alpha, 0, 255);
  Vireo::Image* normal = IMAGE_MAIN_BTN_NORMAL;
  if (mFadedButton && normal) {
    mFadedButton->Create(normal->GetWidth(), normal->GetHeight());
    std::unique_ptr<Vireo::Graphics> g(mFadedButton->GetGraphics());
    g->SetColorizeImages(true);
    g->SetColor(Vireo::Color(255, 255, 255, a));
    g->DrawImage(normal, 0, 0);
    if (mBackButton) mBackButton->mUpImage = mFadedButton.get();
  }
  if (mBackButton) mBackButton->SetColor(0, Colour(ButtonColour(0), a));
}

void CreditsScreen::Update() {
  Widget::Update();
  if (mDone) {
    // The pointer is copied first, so no member is read once Close has queued this screen for
    // deletion.
    GameAppFace* app = mApp;
    Close();
    app->CloseCreditsScreen();
    return;
  }
  mGirl->Update();
  MarkDirty();
}

void CreditsScreen::UpdateF(float dt) {
  // Truncated after each addition: steps shorter than a hundredth add nothing.
  mScrollCounter = HoldToInt(std::trunc(static_cast<double>(mScrollCounter) + dt));
  switch (mState) {
    case kFadingIn:
      if (mAlpha < 255) {
        SetAlpha(mAlpha);
        mAlpha = std::min(mAlpha + FadeStep(kFadeInSpeed, dt), 510);
      }
      if (mAlpha >= 255) {
        // The fade stops at 254 whatever the last step overshot, so that kShown finds a value
        // other than 255 and does its work once.
        mAlpha = 254;
        SetAlpha(254);
        mState = kShown;
      }
      break;
    case kShown:
      if (mAlpha != 255) {
        mAlpha = 255;
        SetAlpha(255);
        if (mBackButton) {
          mBackButton->SetDisabled(false);
          mBackButton->mMouseVisible = true;
        }
      }
      break;
    case kFadingOut:
      if (mAlpha > 1) {
        SetAlpha(mAlpha);
        mAlpha = std::max(mAlpha - FadeStep(kFadeOutSpeed, dt), -255);
      }
      // Ending on 1 leaves kFinishing a value other than 0, so it runs once on the next call,
      // clears the alpha and raises mDone.
      if (mAlpha <= 1) {
        mAlpha = 1;
        SetAlpha(1);
        mState = kFinishing;
      }
      break;
    case kFinishing:
      if (mAlpha != 0) {
        mAlpha = 0;
        SetAlpha(0);
        mDone = true;
      }
      break;
    default: break;
  }
  UpdateGlow(dt);
  mGirl->UpdateF(dt);
  GetEffectManager().UpdateF(dt);
}

// Leaves mGlow alone during a pause; in a burst it sets it from two sine and cosine products.
// Their sum lies between -2 and 2: 0.5 gives 1.5 * 127.5 = 191.25, while -1.4 gives -51, which
// becomes 0.
void CreditsScreen::UpdateGlow(float dt) {
  mGlowTime += dt;
  if (!(mGlowTime >= mNextBurst)) return;
  const GameParams& p = GetParams();
  float a[8];
  for (int i = 0; i < 8; ++i) a[i] = p.GetArrayElement<float>(kGlowWaves, i, 0.0f);
  const float t = mGlowTime;
  const float g = (std::sin(a[0] * t + a[4]) * std::cos(a[1] * t + a[5]) +
                   std::sin(a[2] * t + a[6]) * std::cos(a[3] * t + a[7]) + 1.0f) *
                  127.5f;
  mGlow = g > 255.0f ? 255.0f : g;
  if (g < 0.0f) {
    mGlow = 0.0f;
    // Counts updates below zero, so one long trough counts several times. With a length of 3 the
    // fourth such update ends the burst, and as the glow is 0 then, the logo stays dark through
    // the pause.
    if (mBurstCount >= mBurstLength) {
      mBurstCount = 0;
      mBurstLength = NextBurstLength();
      mNextBurst = mGlowTime + NextBurstPause();
    } else {
      ++mBurstCount;
    }
  }
  // A NaN fails both comparisons above and would otherwise stay in mGlow.
  if (std::isnan(mGlow)) mGlow = 0.0f;
}

void CreditsScreen::Draw(Vireo::Graphics* g) {
  const GameParams& params = GetParams();
  g->SetColorizeImages(false);
  g->DrawImage(IMAGE_MAIN_BG, 0, 0);
  mGirl->Draw(g);
  const Vireo::Point& logo = params.GetPoint(kLogoPlace);
  g->SetColorizeImages(false);
  g->DrawImage(IMAGE_MAIN_LOGO_01, logo.x, logo.y);
  g->SetColorizeImages(true);
  // The second logo image lies exactly over the first, with the glow as its alpha.
  g->SetColor(Vireo::Color(255, 255, 255, std::clamp(HoldToInt(mGlow), 0, 255)));
  g->DrawImage(IMAGE_MAIN_LOGO_02, logo.x, logo.y);

  // The text fades with the button.
  int s = mScrollCounter;
  // Wraps into 1 to mScrollPeriod: with a period of 2236, 2236 stays and 2237 becomes 1. The
  // counter itself is not changed.
  if (mScrollPeriod > 0 && s > mScrollPeriod) s = (s - 1) % mScrollPeriod + 1;
  const std::vector<std::wstring> lines = ComicsScreen::StringArray(kCreditsLines);
  if (FONT_TEXT) {
    g->SetFont(FONT_TEXT);
    g->SetColor(Colour(params.GetRect(kTextColour), mAlpha));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // At s = 200 the first line is at 668 and the second at 698. The lower limit of the test
      // below matches the 1000-pixel height of the text box.
      const long long y = kScreenHeight - s / 2 + 30LL * static_cast<long long>(i);
      // Lines wholly off the screen are not written.
      if (y > kScreenHeight || y < -1000) continue;
      g->WriteWordWrapped(Vireo::Rect(40, static_cast<int>(y), 500, 1000), lines[i], -1, -1);
    }
  }
  g->SetColorizeImages(false);
  MainMenuDecoration::DrawLights(g);
  GetEffectManager().DrawLayer(g, 0, -1);
}
