/*
 * Runs the loading display from one progress value. Update samples it through TakeProgress and
 * moves the fade counter, UpdateF lets the liquid follow it and has RenderFill repaint the glass,
 * and Draw shows the result with the text. The counter rises for the fade-in, whose end starts the
 * loading thread, and falls after a click until the main screen takes over.
 */
#include "game/screens/TitleScreen.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

#include "framework/base/Buffer.h"
#include "framework/base/FormatString.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/LazyTransform.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/WidgetManager.h"
#include "game/services/GameAppFace.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"

namespace {
// The sine of this angle is -1, which UpdateF maps to a pulse of 0.
constexpr float kThreeHalvesPi = 4.712389f;  // the pulse starts dark
}  // namespace

TitleScreen::TitleScreen(GameAppFace* app) : mApp(app) {
  ReadGlassSize();
  mTarget = mShown = static_cast<float>(GetParams().GetPoint(65).x);
}

TitleScreen::~TitleScreen() { delete mFillImage; }

// The lower bound of 1 also keeps Draw from dividing by zero.
int TitleScreen::FadeLength() { return std::clamp(GetParams().GetInt(66), 1, 255); }

void TitleScreen::ReadGlassSize() {
  mGlassWidth = IMAGE_LOADING_GLASS ? IMAGE_LOADING_GLASS->GetCelWidth() : 0;
  mGlassHeight = IMAGE_LOADING_GLASS ? IMAGE_LOADING_GLASS->GetCelHeight() : 0;
}

void TitleScreen::Setup() {
  ReadGlassSize();
  mTarget = mShown = static_cast<float>(GetParams().GetPoint(65).x);
  // The fill is rendered here already, so Draw has a picture before the first UpdateF.
  RenderFill(mShown);
  mTextAlpha = 255;
}

void TitleScreen::SetLoadingComplete() { mLoadingComplete = true; }

void TitleScreen::AddedToManager(Vireo::WidgetManager* manager) {
  Widget::AddedToManager(manager);
  manager->AddWidget(&mOverlay);
}

void TitleScreen::RemovedFromManager(Vireo::WidgetManager* manager) {
  // The overlay is a member of this screen, so the manager must let go of it before the screen is
  // destroyed.
  manager->RemoveWidget(&mOverlay);
  Widget::RemovedFromManager(manager);
}

void TitleScreen::RenderFill(float percent) {
  mShownPercent = static_cast<int>(percent);
  // One image, cleared for each rendering: the picture is the same as a new
  // one each time, without an allocation per frame.
  if (!mFillImage) mFillImage = new Vireo::MemoryImage(mApp);
  if (mFillImage->GetWidth() != mGlassWidth || mFillImage->GetHeight() != mGlassHeight)
    mFillImage->Create(mGlassWidth, mGlassHeight);
  mFillImage->Clear();
  const float h = static_cast<float>(mFillImage->GetHeight());
  const float fullLevel = GetParams().GetFloat(174);
  // The level runs from the glass's bottom edge when empty to fullLevel when full. With a height
  // of 200 and a full level of 20, 0 percent gives 200, 50 gives 110 and 100 gives 20.
  mLevel = (h - fullLevel) * (1.0f - percent / 100.0f) + fullLevel;
  Vireo::Image* substance = IMAGE_LOADING_SUBSTANCE;
  if (!substance || mGlassWidth <= 0 || mGlassHeight <= 0) {
    mSurfaceWidth = 0;
    return;
  }
  {
    std::unique_ptr<Vireo::Graphics> g(mFillImage->GetGraphics());
    g->SetColorizeImages(false);
    // The substance is drawn whole, but the clip lets through only the part from the level down,
    // so it seems to rise without moving.
    g->ClipRect(0, static_cast<int>(mLevel), mGlassWidth, static_cast<int>(h - mLevel));
    g->DrawImage(substance, 0, 0);
  }
  // The surface's width: the run of the substance's row at the level from
  // its first to its last pixel that is not fully transparent. The row is
  // held inside the picture (an empty glass puts the level on its bottom
  // edge) and read with the picture's own width.
  mSurfaceWidth = 0;
  auto* pixels = dynamic_cast<Vireo::MemoryImage*>(substance);
  const int sw = substance->GetWidth(), sh = substance->GetHeight();
  if (pixels && sw > 0 && sh > 0) {
    const int row = std::clamp(static_cast<int>(mLevel), 0, sh - 1);
    const std::uint32_t* bits = pixels->GetBits() + static_cast<std::size_t>(row) * sw;
    int left = 0, right = sw - 1;
    while (left < sw && (bits[left] >> 24) == 0) ++left;
    while (right >= 0 && (bits[right] >> 24) == 0) --right;
    // Opaque pixels from 10 to 89 give a width of 80. In a fully transparent row left ends at sw
    // and right at -1, and the negative difference is raised to 0.
    mSurfaceWidth = std::max(right - left + 1, 0);
  }
  if (mSurfaceWidth > 0 && mApp->Is3DAccelerated() && IMAGE_LOADING_SUBSTANCEUP) {
    std::unique_ptr<Vireo::Graphics> g(mFillImage->GetGraphics());
    g->SetFastStretch(false);
    g->ClearClipRect();
    Vireo::LazyTransform transform;
    // The surface picture is scaled to the width just measured: 80 pixels against a parameter of
    // 160 gives 0.5. It is then centred on the glass at the level.
    const float scale = static_cast<float>(mSurfaceWidth) / GetParams().GetFloat(67);
    transform.Scale(scale, scale);
    transform.RotateDeg(0.0f);
    g->DrawImageTransform(IMAGE_LOADING_SUBSTANCEUP, transform, static_cast<float>(mGlassWidth / 2), mLevel);
  }
  mFillImage->BitsChanged();
}

void TitleScreen::TakeProgress() {
  mProgress = mApp->GetLoadingThreadProgress();
  // Before the thread starts and once its completion is handled (both at
  // updates the demo keeps in step) the value does not depend on the thread.
  if (!mApp->mLoadingThreadStarted || mApp->mLoaded) return;
  const float sampled = static_cast<float>(mProgress);
  Vireo::Buffer block;
  // The progress is cut to a float and stored bit for bit. The live run goes on with this same
  // float, so it and a replay compute with equal values.
  block.WriteInt32(std::bit_cast<std::int32_t>(sampled));
  mApp->DemoSyncBuffer(&block);
  block.ResetReadPos();
  if (block.GetDataLen() != 4) return;  // a damaged demo: the live value stays
  const float synced = std::bit_cast<float>(block.ReadInt32());
  if (std::isfinite(synced)) mProgress = std::clamp(static_cast<double>(synced), 0.0, 1.0);
}

void TitleScreen::Update() {
  Widget::Update();
  TakeProgress();
  const int fadeLength = FadeLength();
  if (mContinue) {
    MarkDirty();
    // With a length of 60, a click at a full counter leads to the main screen on the 60th update.
    // The return keeps the rest of the method from running on a screen given up for deletion.
    if (--mCounter == 0) {
      if (mWidgetManager) mWidgetManager->RemoveWidget(this);
      mApp->SafeDeleteWidget(this);
      mApp->ShowMainScreen();
      return;
    }
  } else if (mCounter < fadeLength) {
    MarkDirty();
    // The counter equals the length on one update only, since afterwards this branch is no longer
    // entered, so the thread is started once.
    if (++mCounter == fadeLength) mApp->StartLoadingThread();
  }
  MarkDirty();
}

void TitleScreen::UpdateF(float dt) {
  const float p = static_cast<float>(mProgress);
  const Vireo::Point& range = GetParams().GetPoint(65);
  // Rendering starts when the progress in percent reaches range.x and goes on while the liquid is
  // still catching up.
  if ((p >= 0.0f && static_cast<float>(range.x) <= p * 100.0f) || mTarget != mShown) {
    mTarget = static_cast<float>(range.y) * p;
    // The liquid rises by at most 0.5 per unit of dt and never falls, even if the target does.
    // From 10 to a target of 45 at a dt of 1 takes 70 steps.
    if (mShown < mTarget) mShown = std::min(mShown + 0.5f * dt, mTarget);
    RenderFill(mShown);
  }
  if (p >= 1.0f) {
    mTextAlpha -= static_cast<float>(GetParams().GetInt(83)) * dt;
    // Once the alpha is 0, a further positive step takes it below 0 again, so the pulse advances
    // on each later call.
    if (mTextAlpha < 0.0f) {
      mTextAlpha = 0.0f;
      mPhase += dt;
      const float wave = std::sin(GetParams().GetFloat(84) * mPhase * dt + kThreeHalvesPi);
      mPulse = std::clamp((wave + 1.0f) * 0.5f, 0.0f, 1.0f);
    }
  }
}

void TitleScreen::Draw(Vireo::Graphics* g) {
  const double p = mProgress;
  if (IMAGE_LOADING_BG) g->DrawImage(IMAGE_LOADING_BG, 0, 0);
  const Vireo::FPoint& centre = GetParams().GetFPoint(21);
  const int x = static_cast<int>(centre.x - mGlassWidth * 0.5), y = static_cast<int>(centre.y - mGlassHeight * 0.5);
  // Cel 1 lies behind the liquid and cel 0 in front of it, so the liquid appears inside the glass.
  g->DrawImageCel(IMAGE_LOADING_GLASS, x, y, 1);
  if (mFillImage) g->DrawImage(mFillImage, x, y);
  g->DrawImageCel(IMAGE_LOADING_GLASS, x, y, 0);
  const Vireo::Rect& c = GetParams().GetRect(41);
  g->SetFont(FONT_TEXT);
  const int textY = GetParams().GetInt(69);
  if (p >= 1.0 && mTextAlpha <= 0.0f) {
    // The rectangle serves as a colour: x, y and width are red, green and blue. The pulse scales
    // these at full alpha, so the text darkens to black instead of turning transparent.
    g->SetColor(Vireo::Color(static_cast<int>(c.x * mPulse), static_cast<int>(c.y * mPulse),
                             static_cast<int>(c.width * mPulse), 255));
    g->WriteString(GetParams().GetString(38), 1024 / 2 + 7, textY, -1, 0);
  } else {
    // The fraction is cut off, so 0.999 shows 99 and 100 appears only at full progress.
    const int percent = std::clamp(static_cast<int>(p * 100.0), 0, 100);
    const std::wstring text = GetParams().GetString(39) + Vireo::FormatWString(L" %d%%", percent);
    g->SetColor(Vireo::Color(c.x, c.y, c.width, static_cast<int>(mTextAlpha)));
    g->WriteString(text, 1024 / 2 + 7, textY, -1, 0);
  }
  const int fadeLength = FadeLength();
  if (mCounter < fadeLength) mOverlay.Open(static_cast<float>(mCounter) / static_cast<float>(fadeLength));
}

void TitleScreen::MouseUp(int, int, int) {
  // Clicks before loading is complete are ignored, and repeated ones only set the same flag, so
  // they do not restart the fade-out.
  if (mLoadingComplete) mContinue = true;
}
