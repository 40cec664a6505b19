// Whole runs through the episode map with a scripted player whose clicks
// come from the parameters and picture sizes: the map entered from the menu
// with its entry sound, play and the fade-out, a placeholder level won in
// developer mode, the caption, a click, the star's flight and landing, and
// back to the menu; the entries after the mini-game stand-ins and after a
// lost level; the developer code on the map; and the progress states kept
// as screenshots for a reader to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/graphics/Image.h"
#include "framework/widgets/ButtonWidget.h"
#include "game/bar/LevelManager.h"
#include "game/board/Board.h"
#include "game/dialogs/NameDialog.h"
#include "game/dialogs/RestartDialog.h"
#include "game/effects/EffectManager.h"
#include "game/objects/CBaseClass.h"
#include "game/screens/MainScreen.h"
#include "game/screens/MapScreen.h"
#include "game/screens/TitleScreen.h"
#include "game/services/AudioManager.h"
#include "game/services/GameParams.h"
#include "game/services/MusicTrackFiles.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceId.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"
#include "tests/game/support/GameRunSupport.h"

namespace alembra::test {
namespace {

namespace fs = std::filesystem;

void TypeCode(GameRun& app) {
  for (char c : std::string(Board::kDeveloperCode)) PressKey(app, c - 'a' + 'A');
  app.PumpUpdates(5);
}

// The back scroll's middle: its picture lies in the screen's bottom-left corner.
void ClickBack(GameRun& app) {
  Vireo::Image* scroll = IMAGE_MAP_BACK_BUTTON_SCROLL;
  ASSERT_NE(scroll, nullptr);
  const int x = scroll->GetWidth() / 2, y = 768 - scroll->GetHeight() / 2;
  // The scroll's hover is its own, updated once per update: the pointer
  // rests on it before the click, as a player's would.
  PostMessageA(app.mHWnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  app.PumpUpdates(3);
  app.Click(x, y);
}

// A condition that must hold within a few thousand updates. Bounded by
// updates, not by pump steps: a step may draw and hash a whole frame, so a
// guard of steps lets a condition that never holds run for hours.
bool Until(GameRun& app, const std::function<bool()>& done, int updates = 3000) {
  const int until = app.mUpdateCount + updates;
  app.PumpUntil([&] { return done() || app.mUpdateCount >= until; });
  return done();
}

void Shot(GameRun& app, const std::string& name) {
  EXPECT_TRUE(app.Screenshot((ScreenshotFolder() / ("map-" + name + ".png")).string())) << name;
}

class MapRun : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = OutputFolder() / "map";
    CopySample(folder_, Install::Loose);
    GetProfileManager().profiles.clear();
    GetAudioManager().playObserver = [this](int id, bool) { sounds_.push_back(id); };
    // Developer mode and the typed letters last for the whole program.
    GetLevelManager().developerMode = false;
    gMapScreenTypedCode.clear();
    gBoardTypedCode.clear();
  }
  void TearDown() override { GetAudioManager().playObserver = nullptr; }

  // Start-up to the menu, with a profile past the introduction.
  void ToMenu(GameRun& app, int level, int episode) {
    ASSERT_TRUE(app.Begin());
    ASSERT_TRUE(app.PumpUntil([&] { return app.mTitleScreen && app.mTitleScreen->mLoadingComplete; }));
    app.Click(512, 384);
    ASSERT_TRUE(app.PumpUntil([&] { return app.mMainScreen != nullptr; }));
    if (auto* name = dynamic_cast<NameDialog*>(app.GetDialog(3))) {
      app.PumpUpdates(30);
      ClickWidget(app, name->mCancelButton);
      ASSERT_TRUE(app.PumpUntil([&] { return app.GetDialog(3) == nullptr; }, 200000));
    }
    SetProgress(level, episode, [](PlayerProfile&) {});
    app.PumpUpdates(30);
  }
  template <typename F>
  void SetProgress(int level, int episode, F more) {
    ProfileManager& profiles = GetProfileManager();
    ASSERT_FALSE(profiles.profiles.empty());
    PlayerProfile& p = profiles.GetCurrentProfile();
    p.level = level;
    p.episode = episode;
    p.introSeen = true;
    more(p);
    ASSERT_TRUE(profiles.SaveProfiles());
  }
  void ToMap(GameRun& app) {
    // Without a sound device every sound loads as id 0 (nothing is heard),
    // and the click could not be told from the entry sound.
    ASSERT_NE(SOUND_UI_MAPENTRY, SOUND_UI_CLICK) << "no sound device was opened (SDL_AUDIODRIVER=dummy gives one)";
    sounds_.clear();
    ClickWidget(app, app.mMainScreen->Control(MainScreen::PLAY_BUTTON));
    ASSERT_TRUE(app.PumpUntil([&] { return app.mMapScreen != nullptr; }));
    EXPECT_EQ(std::count(sounds_.begin(), sounds_.end(), SOUND_UI_MAPENTRY), 1);
  }
  int Heard(int sound) const { return static_cast<int>(std::count(sounds_.begin(), sounds_.end(), sound)); }

  fs::path folder_;
  std::vector<int> sounds_;
};

TEST_F(MapRun, ALevelWonThenTheCaptionAClickAndTheStarsFlight) {
  GameRun app(folder_);
  ToMenu(app, 1, 1);
  ToMap(app);
  app.PumpUpdates(GetParams().GetInt(66) + 60);  // past the fade-in
  Shot(app, "1-L1E1");

  // Play: the map fades out over int parameter 66 updates, then the level.
  MapScreen* map = app.mMapScreen;
  ClickWidget(app, map->ExitButton(MapScreen::kExitPlay));
  ASSERT_TRUE(app.PumpUntil([&] { return map->mClosing; }));
  int updates = 0;
  while (app.mMapScreen && updates < 1000) {
    app.PumpUpdates(1);
    ++updates;
  }
  EXPECT_NEAR(updates, GetParams().GetInt(66), 2);
  ASSERT_NE(app.mBoard, nullptr);
  app.PumpUpdates(150);
  TypeCode(app);
  PressKey(app, Board::kWinKey);
  ASSERT_TRUE(app.PumpUntil([&] { return app.mMapScreen != nullptr; }));
  map = app.mMapScreen;
  EXPECT_EQ(map->mEntryMode, MapScreen::kAfterLevel);
  EXPECT_EQ(map->mStarFlightState, MapScreen::kFlightPending);

  // The caption comes in; a click once its band has darkened sends it off.
  ASSERT_TRUE(app.PumpUntil([&] { return static_cast<int>(map->mShadeValue) > 1; }));
  app.PumpUpdates(40);
  Shot(app, "2-caption");
  app.Click(900, 400);
  app.PumpUpdates(2);
  EXPECT_EQ(map->mLetters.front().state, CaptionLetter::kLeaving);
  ASSERT_TRUE(app.PumpUntil([&] { return map->mStarFlightState == MapScreen::kFlying; }));
  app.PumpUpdates(40);
  Shot(app, "3-flight");
  ASSERT_TRUE(app.PumpUntil([&] { return map->mStarFlightState == MapScreen::kFlightDone; }));
  const Vireo::Point place = GetParams().GetArrayElement<Vireo::Point>(87, 0);
  EXPECT_EQ(map->mFlightX, place.x);
  EXPECT_EQ(map->mFlightY, place.y);
  EXPECT_GE(Heard(SOUND_UI_NEW_LEVEL), 1);
  Shot(app, "4-landed");

  // Back to the menu through the scroll.
  ClickBack(app);

  ASSERT_TRUE(app.PumpUntil([&] { return app.mMainScreen != nullptr; }));
  EXPECT_EQ(app.mMapScreen, nullptr);
  app.Finish();
}

// Back to the menu while the earned star flies with its trail: the map
// closes under the flight, and the menu that follows runs the effects on
// (the trail followed the map's own carrier).
TEST_F(MapRun, BackToTheMenuMidFlightWithTheTrailAlive) {
  GameRun app(folder_);
  ToMenu(app, 1, 1);
  ToMap(app);
  app.PumpUpdates(30);
  ClickWidget(app, app.mMapScreen->ExitButton(MapScreen::kExitPlay));
  ASSERT_TRUE(Until(app, [&] { return app.mBoard != nullptr; }));
  app.PumpUpdates(150);
  TypeCode(app);
  PressKey(app, Board::kWinKey);
  ASSERT_TRUE(Until(app, [&] { return app.mMapScreen != nullptr; }));
  MapScreen* map = app.mMapScreen;
  ASSERT_TRUE(Until(app, [&] { return static_cast<int>(map->mShadeValue) > 1; }));
  app.PumpUpdates(40);
  app.Click(900, 400);
  ASSERT_TRUE(Until(app, [&] { return map->mStarFlightState == MapScreen::kFlying; }));
  app.PumpUpdates(5);
  ASSERT_EQ(map->mStarFlightState, MapScreen::kFlying);
  EXPECT_GT(GetEffectManager().GetCount(), 0);
  ClickBack(app);
  ASSERT_TRUE(Until(app, [&] { return app.mMainScreen != nullptr; }));
  EXPECT_EQ(app.mMapScreen, nullptr);
  app.PumpUpdates(100);
  app.Finish();
}

TEST_F(MapRun, AfterTheMiniGamesAfterALostLevelAndTheDeveloperCode) {
  GameRun app(folder_);
  ToMenu(app, 4, 2);
  ToMap(app);
  app.PumpUpdates(30);
  // Play at level 4 starts mini-game 1 (the stand-in); it is won, and the map
  // comes back in mode 3 with the bottle pending behind the caption.
  ClickWidget(app, app.mMapScreen->ExitButton(MapScreen::kExitPlay));
  ASSERT_TRUE(Until(app, [&] { return app.mBoard != nullptr; }));
  SetProgress(4, 2, [](PlayerProfile& p) { p.mg1Done[1] = true; });
  sounds_.clear();
  app.CloseBoard(9, true);
  ASSERT_NE(app.mMapScreen, nullptr);
  EXPECT_EQ(Heard(SOUND_UI_MAPENTRY), 1);
  MapScreen* map = app.mMapScreen;
  EXPECT_EQ(map->mEntryMode, MapScreen::kAfterMiniGame);
  EXPECT_EQ(map->mBottleFlightState, MapScreen::kFlightPending);
  ASSERT_TRUE(Until(app, [&] { return map->mBottleFlightState == MapScreen::kFlying; }));
  app.PumpUpdates(30);
  Shot(app, "5-bottle");
  ASSERT_TRUE(Until(app, [&] { return map->mBottleFlightState == MapScreen::kFlightDone; }));

  // Mode 4: the caption only.
  ClickWidget(app, map->ExitButton(MapScreen::kExitPlay));
  ASSERT_TRUE(Until(app, [&] { return app.mBoard != nullptr; }));
  app.CloseBoard(10, true);
  map = app.mMapScreen;
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->mEntryMode, MapScreen::kAfterRestoredMiniGame);
  EXPECT_EQ(map->mLetters.front().state, CaptionLetter::kFadingIn);
  EXPECT_EQ(map->mStarFlightState, MapScreen::kFlightDone);
  EXPECT_EQ(map->mBottleFlightState, MapScreen::kFlightDone);
  app.PumpUpdates(60);

  // A lost level: mode 1 with no caption.
  SetProgress(5, 2, [](PlayerProfile&) {});
  app.CloseMapScreen(MapScreen::kExitRebuild, true);
  ClickWidget(app, app.mMapScreen->ExitButton(MapScreen::kExitPlay));
  ASSERT_TRUE(Until(app, [&] { return app.mBoard != nullptr; }));
  app.PumpUpdates(150);
  TypeCode(app);
  ASSERT_TRUE(GetLevelManager().developerMode);
  // A lost level stops under the restart question (play again or the main
  // menu); the placeholder level has no end of its own, so the level ends
  // here as a finished level whose goal was not reached would.
  PressKey(app, Board::kLoseKey);
  ASSERT_TRUE(Until(app, [&] { return app.GetDialog(RestartDialog::kDialogId) != nullptr; }));
  EXPECT_EQ(GetLevelManager().goalResult, 0);
  app.KillDialog(RestartDialog::kDialogId);
  app.CloseBoard(8, true);
  ASSERT_TRUE(Until(app, [&] { return app.mMapScreen != nullptr; }));
  map = app.mMapScreen;
  EXPECT_EQ(map->mEntryMode, MapScreen::kAfterLevel);
  EXPECT_EQ(map->mStarFlightState, MapScreen::kFlightDone);
  EXPECT_EQ(map->mLetters.front().state, CaptionLetter::kHidden);
  EXPECT_EQ(map->mTwinkleEffectId, -1);

  // The code on the map turns developer mode off and on again; A in it saves
  // level 7 of episode 5 and rebuilds the map without its entry sound.
  app.PumpUpdates(30);
  TypeCode(app);
  EXPECT_FALSE(GetLevelManager().developerMode);
  TypeCode(app);
  ASSERT_TRUE(GetLevelManager().developerMode);
  sounds_.clear();
  PressKey(app, 'A');
  ASSERT_TRUE(Until(app, [&] { return app.mMapScreen != map && app.mMapScreen != nullptr; }));
  EXPECT_EQ(app.mMapScreen->mLevel, 7);
  EXPECT_EQ(app.mMapScreen->mEpisode, 5);
  EXPECT_EQ(Heard(SOUND_UI_CANT_USE), 1);
  EXPECT_EQ(Heard(SOUND_UI_MAPENTRY), 0);
  app.Finish();
}

TEST_F(MapRun, TheProgressStatesAsScreenshots) {
  GameRun app(folder_);
  ToMenu(app, 1, 2);
  ToMap(app);
  struct State {
    const char* name;
    int level, episode;
    bool gameFinished;
    int mg2Done;
  };
  const State states[] = {
      {"L1E2-stars-0-6", 1, 2, false, 0},
      {"L1E3-gate-2-pending", 1, 3, false, 1},
      {"E6-drawn-as-5", 7, 6, false, 5},
      {"ending-star-34", 7, 5, true, 5},
  };
  for (const State& s : states) {
    SCOPED_TRACE(s.name);
    SetProgress(s.level, s.episode, [&](PlayerProfile& p) {
      p.gameFinished = s.gameFinished;
      for (int n = 0; n < s.mg2Done; ++n) p.mg2Done[n] = true;
    });
    app.CloseMapScreen(MapScreen::kExitRebuild, true);
    ASSERT_NE(app.mMapScreen, nullptr);
    app.PumpUpdates(GetParams().GetInt(66) + 80);
    Shot(app, s.name);
  }
  app.Finish();
}

}  // namespace
}  // namespace alembra::test
