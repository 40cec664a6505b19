#pragma once
// The episode map, the hub between the main menu and the levels. One picture
// shows the profile's progress: a star on every won level, the episode
// photos in colour once reached and grey before, a bottle for every played
// search mini-game, a swirl over the photo of an episode whose gate
// mini-game is ahead, and the sphere with its two rings of clouds. After a
// won level or mini-game a caption greets the player, and then the earned
// star or bottle flies to its place. Play starts whatever comes next; back
// returns to the main menu.
//
// Split by concern: MapScreen.cpp (set-up, input, closing),
// MapScreenAnimation.cpp (updates and flights), MapScreenDraw.cpp (the
// picture), MapScreenCaption.cpp (the greeting).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/Color.h"
#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"
#include "game/board/BlackDrawer.h"
#include "game/screens/CaptionLetter.h"
#include "platform/win32/CRuntimeRandom.h"

class CBaseClass;
class GameAppFace;
class Whirlwind;

namespace Vireo {
class ButtonWidgetFlex;
class Font;
class Image;
class MemoryImage;
}  // namespace Vireo

class MapScreen : public Vireo::Widget, public Vireo::ButtonListener {
 public:
  // How the map was entered.
  enum EntryMode { kPlainEntry = 0, kAfterLevel = 1, kAfterMiniGame = 3, kAfterRestoredMiniGame = 4 };
  // The state of the star's (and the bottle's) flight.
  enum FlightState { kFlying = 0, kFlightDone = 1, kFlightPending = 2 };
  // The play glow's state.
  enum GlowState { kGlowIdle = 0, kGlowRising = 1, kGlowFalling = 2 };
  // The button ids and the actions of GameAppFace::CloseMapScreen (0 play,
  // 1 back, 2 the selected level, 5 and 6 the mini-game boards, 7 the final
  // mini-game, 999 a rebuild of the map).
  enum Exit {
    kExitPlay = 0,
    kExitBack = 1,
    kExitReplay = 2,
    kExitMiniGame1 = 5,
    kExitMiniGame2 = 6,
    kExitFinal = 7,
    kExitRebuild = 999
  };

  static constexpr int kEpisodes = 5;
  static constexpr int kStars = 35;   // level indices 0 to 34
  static constexpr int kClouds = 80;  // two rings of 40
  static constexpr int kEndingStar = 34;

  // The frame.
  CBaseClass* mBackScroll = nullptr;  // the back button's pixel-exact hit area
  CBaseClass* mFlame = nullptr;
  CBaseClass* mStarCarrier = nullptr;  // carries the trail of a flying star or bottle
  GameAppFace* mApp;
  Vireo::ButtonWidgetFlex* mButtons[2] = {nullptr, nullptr};  // play, back
  int mLevel = 0;                                             // the profile's reached level and episode
  int mEpisode = 0;
  int mEntryMode = -1;
  int mStarFlightState = kFlightDone;
  int mBottleFlightState = kFlightDone;
  int mFlightIndex = 0;  // level index of the star that may fly
  bool mWhirlShown[kEpisodes] = {};
  Vireo::MemoryImage* mGreyPhotos[4] = {};  // episodes 2 to 5
  BlackDrawer mOverlay;
  Whirlwind* mWhirlwind = nullptr;
  int mFadeCounter = 0;  // up while shown, down while closing
  bool mClosing = false;
  int mPendingAction = 0;

  // The animation.
  float mPlayGlowAlpha = 0.0f;
  int mPlayGlowState = kGlowIdle;
  float mCloudSpin[kClouds] = {};
  float mCloudSpinRate[kClouds] = {};
  float mCloudPhase[kClouds] = {};
  Vireo::Color mCloudColor[kClouds];
  bool mCloudsBuilt = false;
  float mStarAAngle = 0.0f;  // the button stars, degrees
  float mStarBAngle = 0.0f;
  int mWobbleDirection = 1;
  float mWobble = 0.0f;
  double mFlightX = 0.0;  // top-left of the flying picture
  double mFlightY = 0.0;
  float mFlightProgress = 0.0f;  // 0 to 300
  float mFlightTravelled = 0.0f;
  double mFlightDirectionX = 0.0;
  double mFlightDirectionY = 0.0;
  float mArcLift = 0.0f;
  double mFlightScaleX = 0.0;
  double mFlightScaleY = 0.0;
  float mPopSpeed = 0.0f;
  float mHoldCounter = 0.0f;
  float mTurnFraction = 0.0f;  // a star's progress / 300; a bottle's turn per update
  float mFlightTurn = 0.0f;
  int mSphereGlowAlpha = 0;
  bool mSphereGlowRising = false;
  int mSparkleEffectId = -1;
  // The flame's glow: which alpha of int array 97 it shows, picked once per
  // update from a generator of the map's own (seeded from the run's seed),
  // so a frame shows the same glow however many frames were drawn before it.
  crt::RandomGenerator mFlickerRandom;
  int mFlickerPick = 0;

  // The caption.
  std::vector<CaptionLetter> mLetters;
  Vireo::Font* mCaptionFont = nullptr;
  Vireo::Color mCaptionColor;
  std::wstring mCaptionText;
  float mWavePhase = 0.0f;
  float mCaptionClock = 0.0f;
  int mTwinkleEffectId = -1;
  float mShadeValue = 0.0f;
  float mShadeRate = 0.0f;
  bool mCaptionFinished = false;
  bool mCaptionArmed = true;

  explicit MapScreen(GameAppFace* app);
  ~MapScreen() override;

  void Setup(int level, int episode, int mode);
  // Takes the screen and its buttons off the widget manager and queues them
  // for deletion.
  void Close();
  // The play (0) or back (1) button, once the screen is added; else null.
  Vireo::Widget* ExitButton(int id) const;

  void AddedToManager(Vireo::WidgetManager* manager) override;
  void RemovedFromManager(Vireo::WidgetManager* manager) override;
  void Update() override;
  void UpdateF(float dt) override;
  void Draw(Vireo::Graphics* g) override;
  void KeyDown(int key) override;
  void MouseMove(int x, int y) override;
  using Vireo::Widget::MouseDown;
  void MouseDown(int x, int y, int clickCount) override;
  void ButtonDepress(int id) override;

  // The flights.
  void PrepareFlight(int dx, int dy);
  // The flight's step per update: 300 / int parameter 29, the parameter
  // held to 1..300 so that the flight always ends.
  static int FlightStep();
  // 3 cos(u) / u at progress t: the eased weight of one step.
  static float FlightWeight(float t);
  void UpdateStarPop();
  void UpdateBottlePop();
  void UpdatePlayGlow();
  void UpdateButtonStars();
  void UpdateFlicker();
  void ResetPlayGlow();
  void ResetButtonStars();

  // The caption.
  void BuildCaption();
  void StartCaption();
  void UpdateCaption(float dt);
  void DrawCaptionShade(Vireo::Graphics* g);
  void DrawCaption(Vireo::Graphics* g);

  // The picture.
  void DrawFlame(Vireo::Graphics* g);
  void DrawSpherePuff(Vireo::Graphics* g);
  void DrawButtonStars(Vireo::Graphics* g);

  // The reached episode as the map draws it: a stored 6 is the fifth.
  int ShownEpisode() const;
  // (episode - 1) x 7 + (level - 1) of the stored progress.
  int CurrentIndex() const;
  // A photo's pixel in grey: trunc(0.5 red + 0.2 green + 0.3 blue) in float
  // weights, the alpha kept.
  static std::uint32_t GreyPixel(std::uint32_t pixel);
  // The numbered pictures: an episode's photo, a sphere background.
  static Vireo::Image* PhotoImage(int episode);
  static Vireo::Image* SphereBackgroundImage(int n);
  // The calls of UpdateCaption over the whole run; each application's run
  // starts them from 0 (GameApp's constructor).
  static int CaptionCalls();
  static void RestartCaptionCalls();

 private:
  void BuildClouds();
  void MakeGreyPhotos();
  void ReRenderLetter(CaptionLetter& letter, int index, int counter);
  // The flight step of the star (or bottle) towards its place.
  void Fly(int targetX, int targetY, bool bottle);
  // The pop of a flying picture; true once it has come to rest.
  bool Pop(float shrinkTime);
  void DrawFlying(Vireo::Graphics* g, Vireo::Image* image, double angle);
  void StartFlight();
};
