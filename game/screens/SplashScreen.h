#pragma once
// The first screen: a sequence of splash pictures, each a movie
// ("Images\Splash\Splash_NN.swf", played when the movie control is there and
// new enough) or a still ("fsdata\splashN"), tried from 11 downward, each
// faded in from black and out to black; a click skips to the next. When
// nothing more is found the screen takes itself off and the title screen
// follows.

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/FlashListener.h"
#include "framework/widgets/FlashWidget.h"
#include "framework/widgets/Widget.h"
#include "game/board/BlackDrawer.h"

class GameAppFace;
class SplashScreen;

namespace Vireo {
class Image;
class ResourceManager;
}  // namespace Vireo

// The movie player of the splash: clicks on the movie reach the splash.
class MyFlashWidget : public Vireo::FlashWidget {
 public:
  SplashScreen* mOwner;

  explicit MyFlashWidget(SplashScreen* owner);
  using Vireo::FlashWidget::MouseUp;
  void MouseUp(int x, int y, int button, int clicks) override;
};

class SplashScreen : public Vireo::Widget, public Vireo::ButtonListener, public Vireo::FlashListener {
 public:
  static constexpr double kMinFlashVersion = 10.0;

  MyFlashWidget* mFlashWidget = nullptr;
  GameAppFace* mApp;
  int mCounter = 0;  // updates of the current splash
  bool mFadingOut = false;
  BlackDrawer mOverlay;
  int mIndex = 10;  // the number tried next, minus one
  Vireo::Image* mStillImage = nullptr;
  Vireo::ResourceManager* mResourceManager = nullptr;
  double mMinFlashVersion = kMinFlashVersion;
  int mFlashPlaying = 0;
  bool mFinished = false;
  bool mAdvance = false;  // try the next number on the next update

  explicit SplashScreen(GameAppFace* app);
  ~SplashScreen() override;

  void SetResourceManager(Vireo::ResourceManager* manager);
  // Shows the next splash, or ends the sequence.
  void ShowNext(bool keepCounter);

  void AddedToManager(Vireo::WidgetManager* manager) override;
  void RemovedFromManager(Vireo::WidgetManager* manager) override;
  void Update() override;
  void Draw(Vireo::Graphics* g) override;
  using Vireo::Widget::MouseUp;
  void MouseUp(int x, int y, int clicks) override;
};
