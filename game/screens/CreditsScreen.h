#pragma once
// The credits page of screen action 3, in the style of the main menu: the
// menu's background, the girl, the logo with a glow that flares in bursts,
// the credits lines rising up the screen and starting again after a full
// pass, the garland lights and the live effects (the menu leaves its stars
// running), and one button back. The button fades in; pressed, it fades out
// with the credits text, and the next update returns to the menu.

#include <memory>

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"

class CBaseClass;
class GameAppFace;

namespace Vireo {
class ButtonWidgetFlex;
class DDImage;
}  // namespace Vireo

class CreditsScreen : public Vireo::Widget, public Vireo::ButtonListener {
 public:
  enum State { kFadingIn = 0, kShown = 1, kFadingOut = 2, kInert = 3, kFinishing = 4 };
  static constexpr int kBackButtonId = 1;

  GameAppFace* mApp;
  Vireo::ButtonWidgetFlex* mBackButton = nullptr;  // owned
  int mScrollCounter = 0;                          // whole hundredths of a second
  int mScrollPeriod;
  bool mDone = false;
  int mState = kFadingIn;
  int mAlpha = 0;
  std::unique_ptr<Vireo::DDImage> mFadedButton;  // the button's picture at the current alpha
  std::unique_ptr<CBaseClass> mGirl;
  float mGlowTime = 0.0f;
  float mGlow = 0.0f;
  float mNextBurst;
  int mBurstLength;
  int mBurstCount = 0;
  bool mFlag;  // given by the game application; not used

  CreditsScreen(GameAppFace* app, bool flag);
  ~CreditsScreen() override;

  // Takes the screen and its button off the widget manager and queues both
  // for deletion.
  void Close();
  virtual void SetAlpha(int alpha);

  void AddedToManager(Vireo::WidgetManager* manager) override;
  void RemovedFromManager(Vireo::WidgetManager* manager) override;
  void Update() override;
  void UpdateF(float dt) override;
  void Draw(Vireo::Graphics* g) override;
  void MouseEnter() override {}
  void MouseLeave() override {}
  using Vireo::ButtonListener::ButtonPress;
  void ButtonDepress(int id) override;

 private:
  void UpdateGlow(float dt);
};
