#pragma once
// The title and loading screen: it fades in from black, starts the loading
// thread when the fade-in is over, shows the progress as a glass filling
// with liquid and a percentage line, and once loading is complete invites a
// click, which fades it out to black before the main menu is shown.

#include <cstdint>

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"
#include "game/board/BlackDrawer.h"

class GameAppFace;

namespace Vireo {
class MemoryImage;
}

class TitleScreen : public Vireo::Widget, public Vireo::ButtonListener {
 public:
  GameAppFace* mApp;
  bool mLoadingComplete = false;
  std::uint8_t mCounter = 0;  // the fade, in updates
  bool mContinue = false;     // the player clicked after loading completed
  BlackDrawer mOverlay;
  Vireo::MemoryImage* mFillImage = nullptr;  // the rendered liquid (owned)
  int mShownPercent = 0;
  float mLevel = 0;  // y of the liquid's surface in the glass
  int mSurfaceWidth = 0;
  int mGlassWidth = 0;
  int mGlassHeight = 0;
  float mTarget = 0;
  float mShown = 0;
  float mPulse = 0;
  float mPhase = 0;
  float mTextAlpha = 255;
  // The loader's progress as this screen shows it, taken once per update.
  double mProgress = 0;

  explicit TitleScreen(GameAppFace* app);
  ~TitleScreen() override;

  void Setup();
  void SetLoadingComplete();
  void RenderFill(float percent);
  // The fade length (int parameter 66) held to what the one-byte counter
  // can reach: 1 to 255.
  static int FadeLength();

  void AddedToManager(Vireo::WidgetManager* manager) override;
  void RemovedFromManager(Vireo::WidgetManager* manager) override;
  void Update() override;
  void UpdateF(float dt) override;
  void Draw(Vireo::Graphics* g) override;
  using Vireo::Widget::MouseUp;
  void MouseUp(int x, int y, int clicks) override;

 private:
  void ReadGlassSize();
  // The loader's progress comes from another thread, outside the game logic:
  // while it loads it passes through the demo, so that a replay shows the
  // progress the recorded run showed at the same update.
  void TakeProgress();
};
