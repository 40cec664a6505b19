#pragma once
// The main menu's small animated scene: a girl who blinks, her bag that
// swings from time to time, a cat whose tail sways and whose eyes blink, a
// flickering flame, a logo whose glow flashes in bursts, a garland of
// coloured lights and, in credits mode, the credits text rising up the screen
// while the characters fade away. The menu owns one and calls its steps from
// its own Setup, Update, UpdateF and Draw; the credits screen draws the same
// garland through DrawLights. The order of the random draws is the game's:
// a recorded run replays to the same scene only if it is kept.

#include <memory>

#include "game/objects/CBaseClass.h"

namespace Vireo {
class Graphics;
}

class MainMenuDecoration {
 public:
  enum SwayState { SWAY_AT_REST = 0, SWAY_GROWING = 1, SWAY_DYING = 2 };

  // The decoration objects: plain game objects placed by their centres.
  std::unique_ptr<CBaseClass> mGirl;
  std::unique_ptr<CBaseClass> mBag;
  std::unique_ptr<CBaseClass> mCatTail;
  std::unique_ptr<CBaseClass> mCatEyes;
  std::unique_ptr<CBaseClass> mGirlEyes;
  std::unique_ptr<CBaseClass> mCatBody;
  bool mCatBlinkClosing = false;  // the cat's blink is in its closing half
  int mFlameAlpha = 0;
  float mNextCatBlink = 0.0f;  // times of the next blinks
  float mNextGirlBlink = 0.0f;
  float mSwayStep = 0.0f;       // per-call step counter of the bag's swing
  float mNextSway = 0.0f;       // time the next swing may start
  float mSwayEnd = -1.0f;       // end of the current swing period, -1 when none
  float mTailAngle = 0.0f;      // radians
  float mBagAngle = 0.0f;       // radians
  float mSwayAmplitude = 0.0f;  // degrees
  int mSwayState = SWAY_AT_REST;
  float mTime = 0.0f;            // hundredths of a second since Setup
  float mFlickerCounter = 0.0f;  // calls of the logo flicker
  float mNextBurst = 0.0f;       // in flicker-counter units
  float mNextToggle = 0.0f;
  float mLogoGlow = 0.0f;  // 0 or int parameter 71
  int mBurstLength = 0;    // toggles to 0 wanted in the current burst
  int mBurstCount = 0;     // and done
  float mScrollOffset = 0.0f;
  float mScrollPeriod = 0.0f;
  bool mCreditsMode = false;

  MainMenuDecoration();
  ~MainMenuDecoration();
  MainMenuDecoration(const MainMenuDecoration&) = delete;
  MainMenuDecoration& operator=(const MainMenuDecoration&) = delete;

  // Builds the objects and draws the first random times.
  void Setup();
  // The per-update step: the girl, the cat's eyes and body.
  void Update();
  // The first thing of the menu's fractional update: time += dt.
  void AdvanceTime(float dt);
  // The rest of the fractional step, after the menu's fade and the effects.
  void UpdateF(float dt);
  // The scene, ending with the effects of draw layer 0.
  void Draw(Vireo::Graphics* g);

  void UpdateLogoFlicker();
  // The garland: fpoint array 444 in whole groups of three points, each
  // group a red, a yellow and a green light at three quarters of their size.
  static void DrawLights(Vireo::Graphics* g);
  // The credits lines, while credits mode is on or the girl is not opaque.
  void DrawCreditsScroll(Vireo::Graphics* g);

  // The characters fade out and the credits scroll from the bottom edge.
  void EnterCreditsMode();
  // The characters fade back in (the eyes return with their next blink).
  void LeaveCreditsMode();

  // The girl's alpha, 0 to 255 (255 before Setup).
  int GirlAlpha() const;
  // Whether the credits text is on show this frame.
  bool CreditsShowing() const;
};
