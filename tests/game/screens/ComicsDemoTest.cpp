// The stories' runs recorded as demos and replayed in a fresh process. The
// introduction: a new player's Play runs story 0, the captions are clicked
// on as they are shown, story 1 follows and ends in the first bar level; or
// story 0 is skipped with its link, straight into the level. The ending: story 2, its captions clicked on, the first
// click after the last one starts the credits roll, the second ends it, back to the menu. Each replay shows the same
// screens at the same update counts and the same frames, to the last.

#include <string>
#include <vector>

#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/bar/LevelManager.h"
#include "game/board/Board.h"
#include "game/dialogs/NameDialog.h"
#include "game/screens/ComicsScreen.h"
#include "game/screens/MainScreen.h"
#include "game/screens/TitleScreen.h"
#include "game/services/ProfileManager.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"
#include "tests/game/support/DemoRunSupport.h"

namespace alembra::test {
namespace {

// A player looks before clicking: the mouse moves onto what answers the
// screen when it is ready, and the click comes 30 updates later, unless what
// was looked at has gone by then (a caption that moved on by itself).
class Player {
 public:
  // Clicks at (x, y) once `what` has been ready for 30 updates; true on the
  // update the click is posted.
  bool ClickWhenReady(bool ready, const std::string& what, int x, int y) {
    if (!ready || what != mLookingAt) {
      mLookingAt = ready ? what : std::string();
      mSeenAt = mApp->mUpdateCount;
      if (ready) PostMessageA(mApp->mHWnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
      return false;
    }
    if (mApp->mUpdateCount < mSeenAt + 30) return false;
    PostMessageA(mApp->mHWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(mApp->mHWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    mLookingAt.clear();
    return true;
  }
  bool ClickWhenReady(Vireo::Widget* w, const std::string& what) {
    return ClickWhenReady(w != nullptr, what, w ? w->mX + w->mWidth / 2 : 0, w ? w->mY + w->mHeight / 2 : 0);
  }

  GameRun* mApp = nullptr;
  std::string mLookingAt;
  int mSeenAt = 0;
};

// The first start: the title clicked on once loaded, the name dialog
// cancelled (the default player, who has not seen the introduction). True
// once the menu is at rest.
bool ToTheMenu(Player& player, int* step) {
  GameRun& app = *player.mApp;
  switch (*step) {
    case 0:
      if (player.ClickWhenReady(app.mTitleScreen && app.mTitleScreen->mLoadingComplete, "title", 512, 384)) ++*step;
      return false;
    case 1: {
      auto* d = dynamic_cast<NameDialog*>(app.GetDialog(NameDialog::kDialogId));
      if (player.ClickWhenReady(d && d->mState == GameDialog::STATE_SHOWN ? d->mCancelButton : nullptr, "name"))
        ++*step;
      return false;
    }
    default: {
      MainScreen* menu = app.mMainScreen;
      return menu && app.GetDialogCount() == 0 && menu->mMenuState == MainScreen::MENU_SHOWN && !menu->mFadeIn;
    }
  }
}

// A story's captions, each clicked on once fully shown; counts the clicks.
void ClickThroughStory(Player& player, int* clicks) {
  ComicsScreen* c = player.mApp->mComicsScreen;
  if (!c) return;
  const bool captionShown = c->mState == ComicsScreen::kRunning && c->mNextCaption < c->CaptionCount() &&
                            c->mCaptionFadingIn && c->mCaptionAlpha == 255.0f && !c->mPaused;
  const std::string what = "story " + std::to_string(c->mStory) + " caption " + std::to_string(c->mNextCaption);
  if (player.ClickWhenReady(captionShown, what, 512, 300)) ++*clicks;
}

// A new player's Play: the introduction, its captions clicked on (story 0,
// then story 1), or story 0 skipped with its link (no story 1), into the
// first bar level of episode 1.
void IntroductionRun(bool skip) {
  DemoRun run;
  run.name = skip ? "comics-skipped" : "comics-intro";
  run.install = Install::Packed;
  int step = 0, clicks = 0, boardAt = -1;
  bool reachedLevel = false;
  Player player;
  run.script = [&](GameRun& app) {
    player.mApp = &app;
    if (step < 3) {
      if (ToTheMenu(player, &step) && player.ClickWhenReady(app.mMainScreen->Control(MainScreen::PLAY_BUTTON), "play"))
        step = 3;
      return;
    }
    ComicsScreen* c = app.mComicsScreen;
    if (!skip) {
      ClickThroughStory(player, &clicks);
    } else if (c && c->mState == ComicsScreen::kRunning && c->mSkipLink && c->mSkipLink->mVisible) {
      if (player.ClickWhenReady(c->mSkipLink, "skip")) ++clicks;
    }
  };
  // A while into the first level.
  run.done = [&](GameRun& app) {
    if (!app.mBoard) return false;
    if (boardAt < 0) boardAt = app.mUpdateCount;
    reachedLevel = GetLevelManager().level == 1 && GetLevelManager().episode == 1;
    return app.mUpdateCount >= boardAt + 50;
  };
  const DemoRunResult result = RecordAndReplayInFreshProcess(run);
  EXPECT_TRUE(reachedLevel);
  if (skip)
    EXPECT_EQ(clicks, 1);
  else
    EXPECT_GE(clicks, 2);
  std::vector<std::string> seen;
  for (const auto& entry : result.recorded.screens) seen.push_back(entry.second);
  std::vector<std::string> expected = {"splash", "title", "menu+dialog", "menu", "story 0", "story 1", "board"};
  if (skip) expected.erase(expected.begin() + 5);
  EXPECT_EQ(seen, expected);
  ExpectSameRun(result);
}

TEST(ComicsDemo, ANewPlayersIntroductionReplaysInAFreshProcessWithTheSameFrames) {
#ifdef VIREO_SANITIZED
  // Two whole runs drawn in software, several times slower under the
  // sanitizers: left to the plain build.
  GTEST_SKIP() << "two whole runs; not run in the sanitizer build";
#endif
  IntroductionRun(false);
}

TEST(ComicsDemo, ASkippedIntroductionReplaysInAFreshProcessWithTheSameFrames) {
#ifdef VIREO_SANITIZED
  // Two whole runs drawn in software, several times slower under the
  // sanitizers: left to the plain build.
  GTEST_SKIP() << "two whole runs; not run in the sanitizer build";
#endif
  IntroductionRun(true);
}

// The last mini-game of the game has ended for a player at level 7 of
// episode 5: the game's own step, not the player's, so both runs take it
// at the same update (once the menu is first at rest).
void EndTheLastMiniGame(GameRun& app, bool* ended) {
  if (*ended || !app.mMainScreen || app.GetDialogCount() != 0 ||
      app.mMainScreen->mMenuState != MainScreen::MENU_SHOWN || app.mMainScreen->mFadeIn)
    return;
  *ended = true;
  ProfileManager& profiles = GetProfileManager();
  PlayerProfile& p = profiles.GetCurrentProfile();
  p.level = 7;
  p.episode = 5;
  p.introSeen = true;
  profiles.SaveProfiles();
  app.mMainScreen->Close();
  app.mMainScreen = nullptr;
  app.mBoard = new Board(&app);
  app.mWidgetManager->AddWidget(app.mBoard);
  app.CloseBoard(11, true);
}

TEST(ComicsDemo, TheEndingWithItsCreditsRollReplaysInAFreshProcessWithTheSameFrames) {
#ifdef VIREO_SANITIZED
  // Two whole runs drawn in software, several times slower under the
  // sanitizers: left to the plain build.
  GTEST_SKIP() << "two whole runs; not run in the sanitizer build";
#endif
  DemoRun run;
  run.name = "comics-ending";
  run.install = Install::Packed;
  int step = 0, clicks = 0, rollClicks = 0, menuAt = -1;
  bool ended = false, endingSeen = false, completed = false;
  Player player;
  run.configure = [&](GameRun& app) { app.mEachUpdate = [&app, &ended] { EndTheLastMiniGame(app, &ended); }; };
  run.script = [&](GameRun& app) {
    player.mApp = &app;
    if (step < 3) {
      if (ToTheMenu(player, &step)) step = 3;
      return;
    }
    ComicsScreen* c = app.mComicsScreen;
    if (!c) return;
    if (c->mNextCaption < c->CaptionCount()) {
      ClickThroughStory(player, &clicks);
      return;
    }
    // After the last caption: one click starts the roll; once it has
    // risen a while, another ends it.
    const bool ready = rollClicks == 0 || c->mCreditsOffset > c->LetterboxBottom() + 400.0f;
    if (rollClicks < 2 && player.ClickWhenReady(ready, "roll " + std::to_string(rollClicks), 512, 300)) ++rollClicks;
  };
  // A while back in the menu.
  run.done = [&](GameRun& app) {
    if (!ended || !app.mMainScreen) return false;
    if (menuAt < 0) {
      menuAt = app.mUpdateCount;
      endingSeen = GetProfileManager().GetCurrentProfile().gameFinished;
      completed = GetProfileManager().GetCurrentProfile().finishedNotice;
    }
    return app.mUpdateCount >= menuAt + 100;
  };
  const DemoRunResult result = RecordAndReplayInFreshProcess(run);
  EXPECT_EQ(rollClicks, 2);
  EXPECT_TRUE(endingSeen);
  EXPECT_TRUE(completed);
  std::vector<std::string> seen;
  for (const auto& entry : result.recorded.screens) seen.push_back(entry.second);
  const std::vector<std::string> expected = {"splash", "title", "menu+dialog", "menu", "story 2", "menu"};
  EXPECT_EQ(seen, expected);
  ExpectSameRun(result);
}

}  // namespace
}  // namespace alembra::test
