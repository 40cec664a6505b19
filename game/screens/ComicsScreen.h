#pragma once
// The comics screen: the story told as animated comic pages between stages
// of the game, with a caption line in the lower letterbox, a voice for the
// captions that have one, a skip link, and after the ending a scrolling
// credits roll. Story 0 (the night flight) runs on into story 1 unless the
// player skips; story 2 is the ending. When a story is over the screen asks
// the game application for what follows (the first level or the menu).
//
// The captions are copied out of the parameter table when a story starts,
// so a reload of the table cannot leave the screen reading freed strings.
// A picture that failed to load counts as 0 x 0 and draws nothing.

#include <string>
#include <vector>

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"
#include "game/board/BlackDrawer.h"

class CBaseClass;
class GameAppFace;

namespace Vireo {
class HyperlinkWidget;
class Image;
class SoundInstance;
}  // namespace Vireo

// One picture of a comic page at its place.
struct ComicLayer {
  Vireo::Image* image = nullptr;
  float x = 0.0f;
  float y = 0.0f;
  int moving = 1;
};

class ComicsScreen : public Vireo::Widget, public Vireo::ButtonListener {
 public:
  enum State { kFadingIn = 0, kRunning = 1, kFadingOut = 2, kFinished = 3 };
  static constexpr int kSkipLinkId = 0;

  GameAppFace* mApp;
  int mStory = -1;
  int mState = kFadingIn;
  Vireo::HyperlinkWidget* mSkipLink = nullptr;  // owned
  std::vector<ComicLayer> mLayers;
  float mFade = 255.0f;
  float mStorySeconds = 0.0f;
  int mCaptionArray = -1;
  std::vector<std::wstring> mCaptions;
  int mNextCaption = 0;
  int mCurrentCaption = 0;
  bool mCaptionFadingIn = true;
  float mCaptionAlpha = 0.0f;
  float mPageTime = 0.0f;
  float mDisplayTime = 0.0f;
  float mCaptionElapsed = 0.0f;
  float mStoryTime = 0.0f;
  BlackDrawer mOverlay;
  bool mPaused = false;
  float mCreditsOffset = 0.0f;
  float mCreditsPeriod = 0.0f;
  CBaseClass* mPuffAnchor = nullptr;  // owned; invisible, followed by the ending's puff trail
  bool mCreditsRolling = false;
  int mVoiceSoundId = 0;
  Vireo::SoundInstance* mVoice = nullptr;
  bool mVoiceStarted = false;
  // The voice plays, as the sound device said at the last update (a demo
  // keeps its answers); the instance itself may be gone in a replay.
  bool mVoicePlaying = false;
  int mVoiceFailed = -1;  // number of the voice last looked for that did not play

  // The pages' own state.
  int mCrossfade = 0;
  float mTravel = 0.0f;
  float mForegroundOffset = 0.0f;
  float mBackgroundOffset = 0.0f;
  float mNextLightToggle = 0.0f;
  std::vector<bool> mLitWindows;
  int mLightsAlpha = 0;
  float mLightsTime = 0.0f;

  explicit ComicsScreen(GameAppFace* app);
  ~ComicsScreen() override;

  void SetStory(int story);
  // Takes the skip link and the screen off the widget manager and queues the
  // screen for deletion.
  void Close();
  // The window lost the focus: the story halts (unless a dialog is open) and
  // the voice stops; the next click goes on.
  void Pause();

  void AddedToManager(Vireo::WidgetManager* manager) override;
  void RemovedFromManager(Vireo::WidgetManager* manager) override;
  void Update() override;
  void UpdateF(float dt) override;
  void Draw(Vireo::Graphics* g) override;
  using Vireo::Widget::MouseDown;
  void MouseDown(int x, int y, int clickCount) override;
  using Vireo::ButtonListener::ButtonPress;
  void ButtonDepress(int id) override;

  void PlayVoice();
  void UpdateVoice();
  void UpdateState(float dt);
  void Finish(int story);
  void DrawCredits(Vireo::Graphics* g);
  // While the credits roll: the end of the roll (fading out) once its offset
  // is past the roll's period and paragraph spacing.
  void EndRollWhenRisen();
  void DrawFade(Vireo::Graphics* g);

  // The pages (ComicsScreenPages.cpp).
  void BuildPage(int story);
  void UpdatePage0(float dt);
  void DrawPage0(Vireo::Graphics* g);
  void UpdatePage1(float dt);
  void DrawPage1(Vireo::Graphics* g);
  void UpdatePage2(float dt);
  void DrawPage2(Vireo::Graphics* g);
  // Paints black the part of the page between the bands that the story's
  // background picture does not cover this frame (a picture smaller than the
  // page, or moved off an edge by its offsets): the screen is not cleared
  // between frames, so that part would otherwise show what earlier frames
  // left there.
  void ClearUncoveredPage(Vireo::Graphics* g) const;

  int CaptionCount() const { return static_cast<int>(mCaptions.size()); }
  // Float parameter 387 x the caption's width in the text font; 0 for an
  // index that is no caption.
  float CaptionDisplayTime(int index) const;
  // The heights of the black bands above and below the page.
  static int LetterboxTop();
  static int LetterboxBottom();
  // The lines of a wide-string array, empty when the array is not one.
  static std::vector<std::wstring> StringArray(int array);

 private:
  void AdvanceCaption();
  void StartCreditsOrFadeOut();
  void ReleaseVoice();
  void AddPuffTrail();
};
