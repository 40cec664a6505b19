/*
 * Steps through numbered splashes. ShowNext picks a movie or a still, or ends the sequence; Update
 * times the splash and calls ShowNext when its fade-out is over; Draw turns the same counter into
 * the blackness of the overlay. The counter rises while a splash is shown and falls while it fades
 * out, so one formula serves both fades.
 */
#include "game/screens/SplashScreen.h"

#include <algorithm>

#include "framework/base/FileHelpers.h"
#include "framework/base/FormatString.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "game/services/GameAppFace.h"
#include "game/services/GameParams.h"
#include "platform/win32/Exceptions.h"

namespace {
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
}  // namespace

MyFlashWidget::MyFlashWidget(SplashScreen* owner) : FlashWidget(1, nullptr), mOwner(owner) {}

void MyFlashWidget::MouseUp(int x, int y, int, int clicks) { mOwner->MouseUp(x, y, clicks); }

SplashScreen::SplashScreen(GameAppFace* app) : mApp(app) {}

SplashScreen::~SplashScreen() {
  // This is null once RemovedFromManager has handed the player over for deletion, so it is not
  // deleted twice.
  delete mFlashWidget;
  delete mStillImage;
  SetErrorMode(0);
}

void SplashScreen::SetResourceManager(Vireo::ResourceManager* manager) {
  mResourceManager = manager;
  mFlashPlaying = 0;
}

void SplashScreen::AddedToManager(Vireo::WidgetManager* manager) {
  Widget::AddedToManager(manager);
  // The movie and still files are looked for without the system's boxes
  // about missing disks or files.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  mFlashWidget = new MyFlashWidget(this);
  // Without a working control the pointer stays null, and ShowNext then turns to the stills.
  if (!mFlashWidget->CreateControl()) {
    delete mFlashWidget;
    mFlashWidget = nullptr;
  } else {
    mFlashWidget->Resize(0, 0, kScreenWidth, kScreenHeight);
    manager->AddWidget(mFlashWidget);
  }
  manager->AddWidget(&mOverlay);
  // The overlay must lie above the movie widget, or the fades would not darken the movie.
  manager->BringToFront(&mOverlay);
  ShowNext(false);
}

void SplashScreen::RemovedFromManager(Vireo::WidgetManager* manager) {
  manager->RemoveWidget(&mOverlay);
  if (mFlashWidget) {
    manager->RemoveWidget(mFlashWidget);
    mApp->SafeDeleteWidget(mFlashWidget);
    mFlashWidget = nullptr;
  }
  Widget::RemovedFromManager(manager);
}

void SplashScreen::ShowNext(bool keepCounter) {
  const int n = mIndex + 1;
  // The index is one below the number tried: the starting 10 gives Splash_11.swf, and 2 gives
  // Splash_03.swf.
  const std::string movie = Vireo::FormatString("Images\\Splash\\Splash_%.2d.swf", n);
  const bool movieExists = Vireo::FileExists(movie);
  const bool controlNewEnough = Vireo::FlashWidget::GetFlashVersion() >= mMinFlashVersion;
  // The still of the splash before is no longer shown.
  delete mStillImage;
  mStillImage = nullptr;
  if (mFlashWidget && controlNewEnough && movieExists) {
    mFlashWidget->StartAnimation(movie);
    mFlashWidget->GotoFrame(0);
    mFlashPlaying = 1;
    mFlashWidget->Resize(0, 0, kScreenWidth, kScreenHeight);
  } else {
    if (mFlashWidget) mFlashWidget->Resize(0, 0, 0, 0);
    mStillImage = mApp->GetImage(Vireo::FormatString("fsdata\\splash%.d", n), true);
    if (mStillImage) mFlashPlaying = 0;
  }
  const bool shown = mStillImage != nullptr || (movieExists && controlNewEnough);
  if (shown) {
    // With keepCounter set, the index and the fade stay as they are, so the next call tries the
    // same number again.
    if (!keepCounter) {
      --mIndex;
      mFadingOut = false;
      mCounter = 0;
    }
    return;
  }
  // A missing number is passed over on the next update instead of in a loop here: if 11 is absent,
  // the index drops to 9 and the next update tries 10.
  if (mIndex > 0) {
    --mIndex;
    mAdvance = true;
    return;
  }
  mFinished = true;
  if (mWidgetManager) mWidgetManager->RemoveWidget(this);
  // mApp is still read after this call, so the deletion must not happen at once.
  mApp->SafeDeleteWidget(this);
  mApp->ShowTitleScreen();
}

void SplashScreen::Update() {
  if (mAdvance) {
    mAdvance = false;
    ShowNext(false);
    return;
  }
  bool done = true;
  if (mFlashPlaying && mFlashWidget) {
    mFlashWidget->Update();
    mFlashWidget->MarkDirty();
    done = !mFlashWidget->IsPlaying();
  } else {
    Widget::Update();
  }
  MarkDirty();
  // A still is always done. While a movie plays on, the other branch keeps counting up, so the
  // fade-out waits for its end.
  if (mFadingOut && done) {
    if (--mCounter <= 0) ShowNext(false);
  } else if (++mCounter > GetParams().GetInt(82)) {
    mFadingOut = true;
    mCounter = GetParams().GetInt(81);
  }
}

void SplashScreen::Draw(Vireo::Graphics* g) {
  if (mFlashPlaying && mFlashWidget) {
    mFlashWidget->Draw(g);
  } else if (mStillImage) {
    g->DrawImage(mStillImage, (kScreenWidth - mStillImage->GetWidth()) / 2,
                 (kScreenHeight - mStillImage->GetHeight()) / 2);
  }
  const int fadeLength = GetParams().GetInt(81);
  if (mCounter < fadeLength) {
    // Counters 0 and 1 both give full black. With a length of 50, counter 26 gives 25 / 50 = 0.5.
    const float fade = static_cast<float>(std::max(mCounter - 1, 0)) / static_cast<float>(fadeLength);
    if (fade < 1.0f) {
      mOverlay.mBlack = true;
      mOverlay.Open(fade);
    }
  }
}

void SplashScreen::MouseUp(int, int, int) {
  // After the end, a late click must not finish the screen a second time.
  if (!mFinished) ShowNext(false);
}
