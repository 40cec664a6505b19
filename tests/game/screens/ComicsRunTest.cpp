// Whole runs through the stories: a new player's Play runs the introduction
// (story 0, its captions clicked on, then story 1) into the first bar level;
// the end of the final mini-game runs the ending, whose credits roll after
// the last caption, and leaves the player's profile marked as having seen the
// ending and completed the game; the credits screen of screen action 3
// returns to the menu. Screenshots of each are kept for a reader.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/ButtonWidgetFlex.h"
#include "framework/widgets/WidgetManager.h"
#include "game/bar/LevelManager.h"
#include "game/board/Board.h"
#include "game/dialogs/InfoDialog.h"
#include "game/dialogs/NameDialog.h"
#include "game/effects/EffectManager.h"
#include "game/screens/ComicsScreen.h"
#include "game/screens/CreditsScreen.h"
#include "game/screens/MainScreen.h"
#include "game/screens/TitleScreen.h"
#include "game/services/AudioManager.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceId.h"
#include "tests/game/support/GameRunSupport.h"

namespace alembra::test {
namespace {

namespace fs = std::filesystem;

// Starts the game in folder and pumps to the main menu with one profile at
// the level and episode given.
void ToTheMenu(GameRun& app, int level, int episode, bool introSeen) {
  ASSERT_TRUE(app.Begin());
  ASSERT_TRUE(app.PumpUntil([&] { return app.mTitleScreen && app.mTitleScreen->mLoadingComplete; }));
  app.Click(512, 384);
  ASSERT_TRUE(app.PumpUntil([&] { return app.mMainScreen != nullptr; }));
  if (auto* name = dynamic_cast<NameDialog*>(app.GetDialog(3))) {
    app.PumpUpdates(30);
    app.Click(name->mCancelButton->mX + 5, name->mCancelButton->mY + 5);
    ASSERT_TRUE(app.PumpUntil([&] { return app.GetDialog(3) == nullptr; }, 200000));
  }
  ProfileManager& profiles = GetProfileManager();
  ASSERT_FALSE(profiles.profiles.empty());
  PlayerProfile& p = profiles.GetCurrentProfile();
  p.level = level;
  p.episode = episode;
  p.introSeen = introSeen;
  p.gameFinished = p.finishedNotice = false;
  ASSERT_TRUE(profiles.SaveProfiles());
  app.PumpUpdates(30);
}

// The menu leaves for screen action n, as its buttons do.
void MenuAction(GameRun& app, int action) {
  ASSERT_NE(app.mMainScreen, nullptr);
  app.mMainScreen->Close();
  app.ShowScreen(action);
}

// Clicks the menu's Play once the menu takes clicks.
void ClickPlay(GameRun& app) {
  MainScreen* menu = app.mMainScreen;
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(app.PumpUntil([&] { return app.mMainScreen != menu || menu->mMenuState == MainScreen::MENU_SHOWN; }));
  ASSERT_EQ(app.mMainScreen, menu);
  Vireo::ButtonWidgetFlex* play = menu->mButtons[0];
  ASSERT_NE(play, nullptr);
  app.Click(play->mX + play->mWidth / 2, play->mY + play->mHeight / 2);
}

// Clicks each caption once it is fully shown, until the story's captions are
// all asked for; the number of clicks.
int ClickThroughCaptions(GameRun& app, int story) {
  int clicks = 0;
  while (app.mComicsScreen && app.mComicsScreen->mStory == story &&
         app.mComicsScreen->mNextCaption < app.mComicsScreen->CaptionCount()) {
    ComicsScreen* c = app.mComicsScreen;
    const int next = c->mNextCaption;
    if (!app.PumpUntil([&] {
          return app.mComicsScreen != c || c->mNextCaption != next ||
                 (c->mCaptionFadingIn && c->mCaptionAlpha == 255.0f);
        }))
      break;
    if (app.mComicsScreen != c || c->mNextCaption != next) continue;
    if (c->mPaused) {
      app.Click(512, 300);  // resumes only
      app.PumpUntil([&] { return !c->mPaused; }, 5000);
    }
    app.Click(512, 300);
    app.PumpUntil([&] { return app.mComicsScreen != c || c->mNextCaption != next; }, 5000);
    ++clicks;
  }
  return clicks;
}

// The profile as its file holds it.
PlayerProfile Saved(GameRun& app) {
  GetProfileManager().LoadProfiles(&app);
  return GetProfileManager().GetCurrentProfile();
}

TEST(ComicsRun, ANewPlayersIntroductionEndsInTheFirstLevel) {
  const fs::path folder = OutputFolder() / "comics-intro";
  CopySample(folder, Install::Loose);
  GetProfileManager().profiles.clear();
  GameRun app(folder);
  ToTheMenu(app, 1, 1, false);
  app.mMusic->Clear();
  ClickPlay(app);
  ASSERT_TRUE(app.PumpUntil([&] { return app.mComicsScreen != nullptr; }));
  EXPECT_EQ(app.mComicsScreen->mStory, 0);
  EXPECT_TRUE(Saved(app).introSeen);
  ComicsScreen* c = app.mComicsScreen;
  ASSERT_TRUE(app.PumpUntil([&] { return c->mState == ComicsScreen::kRunning && c->mCaptionAlpha == 255.0f; }));
  // The sample has the first caption's voice; with a sound device it plays
  // and holds the caption, without one the caption keeps its display time.
  app.PumpUpdates(5);
  EXPECT_EQ(c->mNextCaption, 0);
  if (c->mVoiceStarted) {
    EXPECT_NE(c->mVoice, nullptr);
  }
  EXPECT_TRUE(app.Screenshot((ScreenshotFolder() / "comics-1-story0.png").string()));
  EXPECT_GE(ClickThroughCaptions(app, 0), 1);
  ASSERT_TRUE(app.PumpUntil([&] { return app.mComicsScreen == nullptr || app.mComicsScreen->mStory == 1; }));
  ASSERT_NE(app.mComicsScreen, nullptr);
  ASSERT_TRUE(app.PumpUntil([&] { return c->mCaptionAlpha == 255.0f; }));
  EXPECT_TRUE(app.Screenshot((ScreenshotFolder() / "comics-2-story1.png").string()));
  EXPECT_GE(ClickThroughCaptions(app, 1), 1);
  ASSERT_TRUE(app.PumpUntil([&] { return app.mBoard != nullptr; }));
  EXPECT_EQ(app.mComicsScreen, nullptr);
  EXPECT_EQ(app.mBoard->mMode, Board::MODE_BAR);
  EXPECT_EQ(GetLevelManager().level, 1);
  EXPECT_EQ(GetLevelManager().episode, 1);
  app.PumpUpdates(10);
  app.Finish();
}

TEST(ComicsRun, TheEndingRollsTheCreditsAndMarksTheGameCompleted) {
  const fs::path folder = OutputFolder() / "comics-ending";
  CopySample(folder, Install::Loose);
  GetProfileManager().profiles.clear();
  GameRun app(folder);
  ToTheMenu(app, 7, 5, true);
  // The final mini-game has ended.
  app.mMainScreen->Close();
  app.mMainScreen = nullptr;
  app.mBoard = new Board(&app);
  app.mWidgetManager->AddWidget(app.mBoard);
  app.mMusic->Clear();
  app.CloseBoard(11, true);
  ASSERT_NE(app.mComicsScreen, nullptr);
  ComicsScreen* c = app.mComicsScreen;
  EXPECT_EQ(c->mStory, 2);
  ASSERT_TRUE(app.PumpUntil([&] { return c->mState == ComicsScreen::kRunning && c->mCaptionAlpha == 255.0f; }));
  app.PumpUpdates(60);
  EXPECT_TRUE(app.Screenshot((ScreenshotFolder() / "comics-3-ending.png").string()));
  ClickThroughCaptions(app, 2);
  // The first click after the last caption (while it fades out) starts the roll.
  EXPECT_FALSE(c->mCreditsRolling);
  app.Click(512, 300);
  ASSERT_TRUE(app.PumpUntil([&] { return c->mCreditsRolling; }, 5000));
  app.PumpUpdates(500);
  EXPECT_EQ(c->mState, ComicsScreen::kRunning);
  EXPECT_TRUE(app.Screenshot((ScreenshotFolder() / "comics-4-roll.png").string()));
  app.Click(512, 300);
  ASSERT_TRUE(app.PumpUntil([&] { return app.mMainScreen != nullptr; }));
  EXPECT_EQ(app.mComicsScreen, nullptr);
  const PlayerProfile saved = Saved(app);
  EXPECT_TRUE(saved.gameFinished);
  EXPECT_TRUE(saved.finishedNotice);
  // Play now only says the game is completed.
  std::vector<int> sounds;
  GetAudioManager().playObserver = [&](int id, bool) { sounds.push_back(id); };
  ClickPlay(app);
  ASSERT_TRUE(app.PumpUntil([&] { return app.GetDialog(2) != nullptr; }, 5000));
  GetAudioManager().playObserver = nullptr;
  EXPECT_NE(dynamic_cast<InfoDialog*>(app.GetDialog(2)), nullptr);
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), SOUND_UI_CANT_USE), sounds.end());
  EXPECT_EQ(app.mComicsScreen, nullptr);
  app.PumpUpdates(10);
  app.Finish();
}

TEST(ComicsRun, TheCreditsScreenReturnsToTheMenuWithoutItsFadeIn) {
  const fs::path folder = OutputFolder() / "credits";
  CopySample(folder, Install::Loose);
  GetProfileManager().profiles.clear();
  GameRun app(folder);
  ToTheMenu(app, 2, 1, true);
  MenuAction(app, 3);
  ASSERT_NE(app.mCreditsScreen, nullptr);
  CreditsScreen* s = app.mCreditsScreen;
  ASSERT_TRUE(app.PumpUntil([&] { return s->mAlpha == 255; }));
  app.PumpUpdates(300);  // the first lines have risen into the screen
  EXPECT_TRUE(app.Screenshot((ScreenshotFolder() / "credits-1.png").string()));
  Vireo::ButtonWidgetFlex* back = s->mBackButton;
  ASSERT_NE(back, nullptr);
  app.Click(back->mX + back->mWidth / 2, back->mY + back->mHeight / 2);
  const int effects = GetEffectManager().NextId();  // the credits screen adds none
  ASSERT_TRUE(app.PumpUntil([&] { return app.mMainScreen != nullptr; }));
  EXPECT_EQ(app.mCreditsScreen, nullptr);
  EXPECT_FALSE(app.mMainScreen->mFadeIn);
  EXPECT_EQ(GetEffectManager().NextId(), effects);  // the menu is back without new stars
  app.PumpUpdates(10);
  app.Finish();
}

}  // namespace
}  // namespace alembra::test
