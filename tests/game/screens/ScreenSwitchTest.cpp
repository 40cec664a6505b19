// The game application's screen changes and its answers to the window,
// against the stand-in screens and a recording music interface: which screen
// is on show, what the play widget was asked to start, which music calls
// were made, and what the profile and the dialogs hold afterwards.

#include <filesystem>

#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/CMyCursorWidget.h"
#include "game/bar/LevelManager.h"
#include "game/board/Board.h"
#include "game/dialogs/SureDialog.h"
#include "game/effects/CEffect.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectType.h"
#include "game/minigames/MG1Manager.h"
#include "game/recipes/EffectFactory.h"
#include "game/screens/ComicsScreen.h"
#include "game/screens/CreditsScreen.h"
#include "game/screens/MainScreen.h"
#include "game/screens/MapScreen.h"
#include "game/screens/SplashScreen.h"
#include "game/screens/TitleScreen.h"
#include "game/services/AudioManager.h"
#include "game/services/GameParams.h"
#include "game/services/ParamTestHook.h"
#include "game/services/ProfileManager.h"
#include "tests/game/support/GameRunSupport.h"

namespace alembra::test {
namespace {

namespace fs = std::filesystem;

// An application that is not started: its widget manager, a music recorder
// and a saved profile are enough for the screen changes.
class SwitchApp : public GameApp {
 public:
  SwitchApp() {
    // The same recorder is kept under two pointers: mMusic has the recorder's own type, so the
    // tests can reach Calls() and Clear(), while mMusicInterface and the audio manager see the
    // general interface. Music asked for through either way lands in one list.
    mMusic = new RecordingMusic(this);
    mMusicInterface = mMusic;
    GetAudioManager().Init(this, mMusicInterface);
    mOnlyAllowOneCopyToRun = false;
  }
  // Runs the pending widget deletes while the application is still a whole SwitchApp; in the base
  // destructor its own members would already be gone.
  ~SwitchApp() override { ProcessSafeDeleteList(); }
  // The text goes into the list and the base class's version is not called.
  void Popup(const std::string& text) override { mPopupTexts.push_back(text); }
  RecordingMusic* mMusic;
  std::vector<std::string> mPopupTexts;
};

// The defaults describe a new profile. The test rows fill these fields by position, so their order
// matters: {4, 2, true, false, 2} is level 4, episode 2, introduction seen, game not finished,
// mini-game 1 number 2 done. A field put in the middle would shift the values of the rows.
struct ProfileState {
  int level = 1;
  int episode = 1;
  bool introSeen = false;
  bool gameFinished = false;
  int mg1Done = 0;  // number of the mini-game 1 marked done, 0 none
  // Counted from 1 like mg1Done: the 2 in {1, 3, true, false, 0, 2} ends up as mg2Done[1] in the
  // profile.
  int mg2Done = 0;
};

// Gives each test a new application, while the parameters, profiles, effects and level manager are
// reached through global getters and outlive it. A typical row saves a profile, puts a screen on
// show, clears the recorder, makes one change and compares Showing() and Music() with the expected
// text.
class ScreenSwitch : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = std::make_unique<SwitchApp>();
    // A fixed 40, so that the countdown checked for the board's mode 9 does not depend on the
    // parameter table.
    GetParams().GetTestHook().SetInt(66, 40);
    GetParams().GetTestHook().SetInt(109, 7);
  }
  void TearDown() override {
    // The application goes first, so the deletes its destructor runs still see the parameter
    // values and the profile of the test.
    app_.reset();
    // The overrides belong to the shared parameters and would otherwise carry over into the next
    // test.
    GetParams().GetTestHook().Reset();
    GetProfileManager().profiles.clear();
  }
  // One saved profile, so that the reloads the changes make read it back.
  void Profile(const ProfileState& s) {
    ProfileManager& profiles = GetProfileManager();
    // Emptied on each call, so that a loop over rows has exactly one profile and index 0 is the
    // right one.
    profiles.profiles.clear();
    PlayerProfile p;
    p.name = L"Tester";
    p.level = s.level;
    p.episode = s.episode;
    p.introSeen = s.introSeen;
    p.gameFinished = s.gameFinished;
    // Zero means none and must not reach the index: number 1 is stored at 0, number 2 at 1.
    if (s.mg1Done) p.mg1Done[s.mg1Done - 1] = true;
    if (s.mg2Done) p.mg2Done[s.mg2Done - 1] = true;
    profiles.profiles.push_back(p);
    profiles.currentIndex = 0;
    profiles.app = app_.get();
    // Back to the value for no checksum before the save, so that what an earlier row left in the
    // application does not carry over.
    app_->mProfilesChecksum = GameApp::kNoProfilesChecksum;
    // A failure here leaves this helper but not the test that called it, which goes on with its
    // row.
    ASSERT_TRUE(profiles.SaveProfiles());
  }
  // What is on show, as one word.
  std::string Showing() {
    // The words are added in a fixed order, so a screen left behind by mistake shows up beside the
    // right one, as in "menu map0". A board in mode 2 started with 1 and 2 reads "board2,1,2";
    // with nothing on show the text is empty.
    std::string s;
    if (app_->mMainScreen) s += "menu ";
    if (app_->mMapScreen) s += "map" + std::to_string(app_->mMapScreen->mEntryMode) + " ";
    if (app_->mComicsScreen) s += "comics" + std::to_string(app_->mComicsScreen->mStory) + " ";
    if (app_->mCreditsScreen) s += "credits ";
    if (app_->mBoard)
      s += "board" + std::to_string(app_->mBoard->mMode) + "," + std::to_string(app_->mBoard->mStartedA) + "," +
           std::to_string(app_->mBoard->mStartedB) + " ";
    // Drops the last space; pop_back on an empty string is undefined, hence the test.
    if (!s.empty()) s.pop_back();
    return s;
  }
  // Joins the calls recorded since the last Clear() in the order they were made, so the expected
  // texts check the order too. No calls give an empty text.
  std::string Music() {
    std::string s;
    for (const std::string& c : app_->mMusic->Calls()) s += (s.empty() ? "" : "; ") + c;
    return s;
  }
  // Deletes the widgets that were closed. The tests set the application's pointers to null before
  // calling it, so that none is left pointing at a deleted screen.
  void Settle() { app_->ProcessSafeDeleteList(); }

  std::unique_ptr<SwitchApp> app_;
};

// The rows share one application, so each has to take down what it put up before the next begins.
TEST_F(ScreenSwitch, FromTheMainMenu) {
  struct Row {
    int action;
    const char* showing;
    const char* music;
  };
  const Row rows[] = {
      {2, "map0", ""},
      {3, "credits", ""},
      {6, "comics0", "FadeOutAll 1 0.03; FadeIn 1 0 0.03 0"},
      {4, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.action);
    Profile({3, 2});
    app_->mMainScreen = new MainScreen(app_.get());
    app_->mWidgetManager->AddWidget(app_->mMainScreen);
    // The test does not clear mMainScreen itself. As no expected text contains "menu", the pointer
    // has to be null by the time ShowScreen returns.
    app_->mMainScreen->Close();
    // Cleared after the setup, so that the record holds just the calls of the change under test.
    app_->mMusic->Clear();
    app_->ShowScreen(row.action);
    EXPECT_EQ(Showing(), row.showing);
    EXPECT_EQ(Music(), row.music);
    // The map has to take level 3 and episode 2 from the saved profile, and the keyboard focus
    // with them.
    if (app_->mMapScreen) {
      EXPECT_EQ(app_->mMapScreen->mLevel, 3);
      EXPECT_EQ(app_->mMapScreen->mEpisode, 2);
      EXPECT_EQ(app_->mWidgetManager->mFocusWidget, app_->mMapScreen);
    }
    if (app_->mMapScreen) app_->mMapScreen->Close();
    if (app_->mCreditsScreen) app_->mCreditsScreen->Close();
    if (app_->mComicsScreen) app_->mComicsScreen->Close();
    app_->mMapScreen = nullptr;
    app_->mCreditsScreen = nullptr;
    app_->mComicsScreen = nullptr;
    Settle();
  }
}

TEST_F(ScreenSwitch, FromTheMap) {
  struct Row {
    const char* name;
    ProfileState profile;
    int action;
    int selectedLevel, selectedEpisode;
    const char* showing;
    const char* music;
  };
  // The gate's number is the episode less one: episode 3 at level 1 gives "board2,1,2", mode 2
  // with number 2, until mg2Done[1] is set and the level itself starts as "board0,1,3". The search
  // before level 4 of episode 2 gives "board1,2,2" in the same way. A replay takes the selected
  // level and episode, 3 and 4, and not the profile's 5 and 2; level 1 of episode 1 shows the
  // comics again although the introduction was seen.
  const Row rows[] = {
      {"new profile plays: the intro", {1, 1}, 0, 0, 0, "comics0", "FadeOutAll 1 0.03; FadeIn 1 0 0.03 0"},
      {"intro seen: the first level", {1, 1, true}, 0, 0, 0, "board0,1,1", "StopAllMusic"},
      {"episode 3 before its gate", {1, 3, true}, 0, 0, 0, "board2,1,2", "StopAllMusic"},
      {"episode 3 with its gate done", {1, 3, true, false, 0, 2}, 0, 0, 0, "board0,1,3", "StopAllMusic"},
      {"level 4 before its search", {4, 2, true}, 0, 0, 0, "board1,2,2", "StopAllMusic"},
      {"level 4 with its search done", {4, 2, true, false, 2}, 0, 0, 0, "board0,4,2", "StopAllMusic"},
      {"any other level", {5, 2, true}, 0, 0, 0, "board0,5,2", "StopAllMusic"},
      {"back", {5, 2, true}, 1, 0, 0, "menu", ""},
      {"replay of level 1 episode 1", {5, 2, true}, 2, 1, 1, "comics0", "FadeOutAll 1 0.03; FadeIn 1 0 0.03 0"},
      {"replay of another level", {5, 2, true}, 2, 3, 4, "board0,3,4", "StopAllMusic"},
      {"mini-game developer button", {5, 2, true}, 5, 0, 0, "board-1,0,0", "FadeOutAll 1 0.03; FadeIn 7 0 0.03 0"},
      {"final mini-game button", {5, 2, true}, 7, 0, 0, "board1,1,7", "FadeOutAll 1 0.03; FadeIn 7 0 0.03 0"},
      {"rebuild", {5, 2, true}, 999, 0, 0, "map0", ""},
      {"unknown action", {5, 2, true}, 42, 0, 0, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Profile(row.profile);
    app_->mSelectedLevel = row.selectedLevel;
    app_->mSelectedEpisode = row.selectedEpisode;
    app_->mMapScreen = new MapScreen(app_.get());
    app_->mWidgetManager->AddWidget(app_->mMapScreen);
    app_->mMusic->Clear();
    // True makes the change at once. With false the map stays and starts its fade, which the next
    // test covers.
    app_->CloseMapScreen(row.action, true);
    EXPECT_EQ(Showing(), row.showing);
    EXPECT_EQ(Music(), row.music);
    // Playing on overwrites the selection: these rows start with 0 and 0 and must end with the
    // profile's level and episode.
    if (row.action == 0) {
      EXPECT_EQ(app_->mSelectedLevel, row.profile.level);
      EXPECT_EQ(app_->mSelectedEpisode, row.profile.episode);
    }
    if (app_->mBoard) app_->mBoard->Close();
    if (app_->mMapScreen) app_->mMapScreen->Close();
    if (app_->mComicsScreen) app_->mComicsScreen->Close();
    if (app_->mMainScreen) app_->mMainScreen->Close();
    app_->mBoard = nullptr;
    app_->mMapScreen = nullptr;
    app_->mMainScreen = nullptr;
    app_->mComicsScreen = nullptr;
    Settle();
  }
}

TEST_F(ScreenSwitch, AskingTheMapAndTheBoardToCloseStartsTheirFade) {
  Profile({2, 1, true});
  for (int action : {0, 1, 999}) {
    app_->mMapScreen = new MapScreen(app_.get());
    app_->mWidgetManager->AddWidget(app_->mMapScreen);
    app_->mMusic->Clear();
    // With false the map remains on show and remembers the action for the end of its fade.
    app_->CloseMapScreen(action, false);
    EXPECT_TRUE(app_->mMapScreen->mClosing);
    EXPECT_EQ(app_->mMapScreen->mFadeCounter, 40);
    EXPECT_EQ(app_->mMapScreen->mPendingAction, action);
    // The music is faded out early for action 0 alone; going back and rebuilding leave it playing.
    EXPECT_EQ(Music(), action == 0 ? "FadeOutAll 1 0.03" : "") << action;
    app_->mMapScreen->Close();
    app_->mMapScreen = nullptr;
    Settle();
  }
  // The board's countdown: int parameter 66 for mode 9 only.
  for (int mode : {8, 9}) {
    app_->mBoard = new Board(app_.get());
    app_->mWidgetManager->AddWidget(app_->mBoard);
    // A value other than 40, so that mode 9 setting the countdown can be told from mode 8 leaving
    // it alone.
    app_->mBoard->mFadeCountdown = 5;
    app_->mMusic->Clear();
    app_->CloseBoard(mode, false);
    EXPECT_TRUE(app_->mBoard->mFading);
    EXPECT_EQ(app_->mBoard->mPendingMode, mode);
    EXPECT_EQ(app_->mBoard->mFadeCountdown, mode == 9 ? 40.0f : 5.0f);
    EXPECT_TRUE(app_->mBoard->mMenuButton->mDisabled);
    EXPECT_EQ(Music(), "FadeOutAll 1 0.03");
    app_->mBoard->Close();
    app_->mBoard = nullptr;
    Settle();
  }
}

TEST_F(ScreenSwitch, FromTheBoard) {
  struct Row {
    const char* name;
    int mode;
    int playedLevel, playedEpisode;
    const char* showing;
    const char* music;
  };
  const Row rows[] = {
      {"a level won", 8, 3, 2, "map1", "StopAllMusic; FadeIn 0 0 0.03 0"},
      {"the last level won", 8, 7, 5, "board1,1,7", "StopAllMusic; FadeIn 7 0 0.03 0"},
      {"a mini-game over", 9, 3, 2, "map3", "StopAllMusic; FadeIn 0 0 0.03 0"},
      {"a gate rebuilt", 10, 3, 2, "map4", "StopAllMusic; FadeIn 0 0 0.03 0"},
      {"the final mini-game over", 11, 3, 2, "comics2", "StopAllMusic; FadeIn 1 0 0.03 0"},
      {"an unknown mode", 12, 3, 2, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Profile({4, 3, true});
    // Three different pairs are in play: the profile at level 4 of episode 3, the selection at 1
    // of 4, and the level played from the row. The values found afterwards therefore show which
    // pair was used.
    app_->mSelectedLevel = 1;
    app_->mSelectedEpisode = 4;
    app_->mBoard = new Board(app_.get());
    app_->mWidgetManager->AddWidget(app_->mBoard);
    GetLevelManager().level = row.playedLevel;
    GetLevelManager().episode = row.playedEpisode;
    app_->mMusic->Clear();
    app_->CloseBoard(row.mode, true);
    EXPECT_EQ(Showing(), row.showing);
    EXPECT_EQ(Music(), row.music);
    if (row.mode == 8) {
      // The level manager is back on the profile's level.
      EXPECT_EQ(GetLevelManager().level, 4);
      EXPECT_EQ(GetLevelManager().episode, 3);
    }
    if (row.mode == 10) {
      // The selected level and episode were saved as the progress.
      GetProfileManager().LoadProfiles(app_.get());
      // The profiles were just read back from disk, so this checks what was saved and not merely
      // what was in memory.
      EXPECT_EQ(GetProfileManager().GetCurrentProfile().level, 1);
      EXPECT_EQ(GetProfileManager().GetCurrentProfile().episode, 4);
    }
    if (app_->mBoard) app_->mBoard->Close();
    if (app_->mMapScreen) app_->mMapScreen->Close();
    if (app_->mComicsScreen) app_->mComicsScreen->Close();
    app_->mBoard = nullptr;
    app_->mMapScreen = nullptr;
    app_->mComicsScreen = nullptr;
    Settle();
  }
}

TEST_F(ScreenSwitch, ComicsCreditsAndTheWayBackToTheMenu) {
  // The finished flag alone decides where the comics lead: to the first level without it, to the
  // menu with it.
  for (bool finished : {false, true}) {
    Profile({1, 1, true, finished});
    app_->mComicsScreen = new ComicsScreen(app_.get());
    app_->mWidgetManager->AddWidget(app_->mComicsScreen);
    app_->mMusic->Clear();
    app_->CloseComicsScreen();
    EXPECT_EQ(Showing(), finished ? "menu" : "board0,1,1");
    EXPECT_EQ(Music(), finished ? "StopAllMusic; FadeIn 0 0 0.03 0" : "StopAllMusic");
    if (app_->mBoard) app_->mBoard->Close();
    if (app_->mMainScreen) app_->mMainScreen->Close();
    app_->mBoard = nullptr;
    app_->mMainScreen = nullptr;
    Settle();
  }

  app_->mCreditsScreen = new CreditsScreen(app_.get(), true);
  app_->mWidgetManager->AddWidget(app_->mCreditsScreen);
  app_->mCreditsScreen->Close();
  app_->mMusic->Clear();
  // An effect made in between would move this number on, even a short-lived one that a count of
  // live effects would miss.
  const int effectsBefore = GetEffectManager().NextId();
  app_->CloseCreditsScreen();
  ASSERT_NE(app_->mMainScreen, nullptr);
  // Back from the credits the menu adds no stars (and its flag is spent).
  EXPECT_EQ(GetEffectManager().NextId(), effectsBefore);
  EXPECT_FALSE(app_->mMainScreen->mNoStars);
  EXPECT_FALSE(app_->mMainScreen->mFadeIn);
  EXPECT_EQ(app_->mCreditsScreen, nullptr);
  EXPECT_EQ(Music(), "");
  app_->mMainScreen->Close();
  app_->mMainScreen = nullptr;

  // Leaving a level for the menu; without a level the game ends.
  app_->mBoard = new Board(app_.get());
  app_->mWidgetManager->AddWidget(app_->mBoard);
  app_->mMusic->Clear();
  app_->ReturnToMainScreen();
  EXPECT_EQ(Showing(), "menu");
  EXPECT_EQ(Music(), "StopAllMusic; FadeIn 0 0 0.03 0");
  app_->mMainScreen->Close();
  app_->mMainScreen = nullptr;
  Settle();
  EXPECT_FALSE(app_->mShutdown);
  // The same call as before, now with neither a board nor a menu on show, is the one that ends the
  // game.
  app_->ReturnToMainScreen();
  EXPECT_TRUE(app_->mShutdown);
}

// False from the two handlers leaves the closing to the framework; true means the game has taken
// the request and asks its own question.
TEST_F(ScreenSwitch, AltF4ClosesDuringTheStartAndAsksOnceOnTheMenu) {
  GetParams().GetTestHook().SetString(34, L"Quit?");
  // Splash, title and comics: the framework closes the game.
  {
    // The screen lives on the stack, so the application's pointer to it has to be cleared before
    // the block ends.
    SplashScreen splash(app_.get());
    app_->mSplashScreen = &splash;
    EXPECT_FALSE(app_->HandleAltF4());
    EXPECT_FALSE(app_->HandleCloseMessage());
    app_->mSplashScreen = nullptr;
  }
  {
    TitleScreen title(app_.get());
    app_->mTitleScreen = &title;
    EXPECT_FALSE(app_->HandleAltF4());
    app_->mTitleScreen = nullptr;
  }
  EXPECT_EQ(app_->GetDialogCount(), 0);
  // The menu: the question, once.
  app_->mMainScreen = new MainScreen(app_.get());
  app_->mWidgetManager->AddWidget(app_->mMainScreen);
  EXPECT_TRUE(app_->HandleAltF4());
  auto* sure = dynamic_cast<SureDialog*>(app_->GetDialog(3));
  ASSERT_NE(sure, nullptr);
  EXPECT_EQ(sure->mText, L"Quit?");
  EXPECT_TRUE(app_->HandleCloseMessage());
  // The second request must find the same dialog still open, neither replaced nor joined by
  // another.
  EXPECT_EQ(app_->GetDialog(3), sure);
  EXPECT_EQ(app_->GetDialogCount(), 1);
  // During a level too (the board's own pause rule keeps it running under
  // the open question).
  app_->KillDialog(3);
  Settle();
  app_->mBoard = new Board(app_.get());
  app_->mWidgetManager->AddWidget(app_->mBoard);
  EXPECT_TRUE(app_->HandleAltF4());
  EXPECT_NE(dynamic_cast<SureDialog*>(app_->GetDialog(3)), nullptr);
  EXPECT_FALSE(app_->mBoard->mPaused);
  app_->KillDialog(3);
  app_->mBoard->Close();
  app_->mBoard = nullptr;
  app_->mMainScreen->Close();
  app_->mMainScreen = nullptr;
}

TEST_F(ScreenSwitch, FocusPausesTheMusicAndTheLevel) {
  app_->mBoard = new Board(app_.get());
  app_->mWidgetManager->AddWidget(app_->mBoard);
  app_->mComicsScreen = new ComicsScreen(app_.get());
  app_->LostFocus();
  EXPECT_TRUE(app_->mBoard->mPaused);
  EXPECT_TRUE(app_->mComicsScreen->mPaused);
  EXPECT_EQ(Music(), "PauseAllMusic");
  app_->mMusic->Clear();
  app_->mBoard->mPaused = false;
  app_->GotFocus();
  EXPECT_EQ(Music(), "ResumeAllMusic");
  EXPECT_FALSE(app_->mBoard->mPaused);  // getting the focus back does not unpause
  // This screen was never added to the widget manager, so the test deletes it directly; the board
  // was added and is closed instead.
  delete app_->mComicsScreen;
  app_->mComicsScreen = nullptr;
  app_->mBoard->Close();
  app_->mBoard = nullptr;
}

TEST_F(ScreenSwitch, TheDrawnPointerReplacesTheWindowsCursorUnlessSystemCursorIsOn) {
  for (bool system : {false, true}) {
    SCOPED_TRACE(system);
    app_->SetSystemCursor(system);
    auto* pointer = new CMyCursorWidget();
    app_->mWidgetManager->AddWidget(pointer);
    app_->mWidgetManager->mMouseInside = true;
    app_->SetCursor(1);  // a hand over a button
    pointer->Update();
    // With the system cursor off, the hand asked for as 1 is turned into 11 by the pointer's
    // update; with it on, the 1 stays.
    EXPECT_EQ(app_->GetCursor(), system ? 1 : 11);
    EXPECT_EQ(pointer->mWidth, 0);
    // Taken out before the delete, so that the manager does not keep a pointer to a dead widget.
    app_->mWidgetManager->RemoveWidget(pointer);
    delete pointer;
  }
}

TEST_F(ScreenSwitch, TheReloadMessageClearsTheEffectsFirstAndRebuildsMiniGame1) {
  // The live effects point into the parameter table being replaced.
  GetEffectManager().SetFactory(
      [](int, double, double, const EffectArgs&) { return new CEffect(GetEffectManager().NextId()); });
  // Makes sure there is an effect to clear, as -1 means none was added. The factory set above
  // ignores the type and the place, so no recipe is needed.
  ASSERT_NE(GetEffectManager().AddEffect(EFFECT_STAR_LOOP, 0, 0), -1);
  // The manager outlives the tests, so its count is compared with this starting value and not with
  // zero.
  const int resets = GetMG1Manager().mResetCount;
  app_->HandleReloadDataMessage();
  EXPECT_EQ(GetEffectManager().GetCount(), 0);
  // The program's own recipes again: a later whole run in this process
  // makes its effects through them.
  GetEffectManager().SetFactory(&CreateEffectFromRecipe);
  EXPECT_EQ(GetMG1Manager().mResetCount, resets);
  // The first reload left the count alone because the mini-game was not active; the second, with
  // it active, must raise it by one.
  GetMG1Manager().mActive = true;
  app_->HandleReloadDataMessage();
  EXPECT_EQ(GetMG1Manager().mResetCount, resets + 1);
  GetMG1Manager().mActive = false;
}

TEST_F(ScreenSwitch, TheGamesDialogLookAndTheInfoDialogsButton) {
  Vireo::Dialog* dialog = app_->NewDialog(6, true, L"Head", L"Lines", L"", 3);
  EXPECT_EQ(dialog->mSpaceAfterHeader, 30);
  EXPECT_EQ(dialog->mX, 100);
  EXPECT_EQ(dialog->mWidth, 300);
  EXPECT_EQ(dialog->mHeight, 250);
  app_->AddDialog(6, dialog);
  // The button's number is a base plus the dialog's number 6: 3006 leaves the dialog open, 2006
  // closes it.
  app_->ButtonPress(3006);
  EXPECT_NE(app_->GetDialog(6), nullptr);
  app_->ButtonPress(2006);
  EXPECT_EQ(app_->GetDialog(6), nullptr);
}

}  // namespace
}  // namespace alembra::test
