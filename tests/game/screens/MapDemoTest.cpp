// A visit to the episode map recorded as a demo and replayed in a fresh
// process: the first start's name cancelled, Play through the skipped
// introduction into the first level, the level won in developer mode, the
// map's caption clicked away and the earned star's flight to its place, Play
// into the next level, the in-game menu back to the main menu, and Quit. The
// replay shows the same screens at the same update counts and the same
// frames, to the last.

#include <gtest/gtest.h>

#include <string>

#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "game/board/Board.h"
#include "game/dialogs/MenuDialog.h"
#include "game/dialogs/NameDialog.h"
#include "game/dialogs/SureDialog.h"
#include "game/screens/ComicsScreen.h"
#include "game/screens/MainScreen.h"
#include "game/screens/MapScreen.h"
#include "game/screens/TitleScreen.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"
#include "tests/game/support/DemoRunSupport.h"

namespace alembra::test {
namespace {

// The script's steps, in order.
enum Step {
  kTitle,
  kCancelName,
  kPlayFromMenu,
  kSkipStories,  // the introduction's two stories, each skipped
  kWinLevel,
  kCaptionAway,
  kPlayFromMap,
  kOpenLevelMenu,
  kToMainMenu,
  kAnswerYes,
  kQuit,
  kDone
};

struct Script {
  int step = kTitle;
  int seenAt = 0;     // when the mouse went onto what is to be clicked
  int readyAt = 0;    // when the current screen came to rest
  int typed = 0;      // letters of the developer code typed so far
  bool flew = false;  // the earned star was seen flying
  ComicsScreen* skipped = nullptr;

  // A player looks before clicking: the mouse moves onto the place, and the
  // click comes 30 updates later.
  bool ClickAt(GameRun& app, int x, int y, int look = 30) {
    if (seenAt == 0) {
      seenAt = app.mUpdateCount;
      PostMessageA(app.mHWnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
      return false;
    }
    if (app.mUpdateCount < seenAt + look) return false;
    seenAt = 0;
    PostMessageA(app.mHWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(app.mHWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    return true;
  }
  bool ClickWidget(GameRun& app, Vireo::Widget* w, int look = 30) {
    return w != nullptr && ClickAt(app, w->mX + w->mWidth / 2, w->mY + w->mHeight / 2, look);
  }
  static void Key(GameRun& app, int key) {
    PostMessageA(app.mHWnd, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
    PostMessageA(app.mHWnd, WM_KEYUP, static_cast<WPARAM>(key), 0);
  }
  // True once the condition has held for this many updates.
  bool RestedFor(GameRun& app, bool condition, int updates) {
    if (!condition) {
      readyAt = 0;
      return false;
    }
    if (readyAt == 0) readyAt = app.mUpdateCount;
    return app.mUpdateCount >= readyAt + updates;
  }
  void Next() {
    ++step;
    readyAt = 0;
  }

  void Run(GameRun& app) {
    MainScreen* menu = app.mMainScreen;
    const bool menuAtRest = menu && app.GetDialogCount() == 0 && menu->mMenuAlpha == 255 && !menu->mFadeIn;
    switch (step) {
      case kTitle:
        if (app.mTitleScreen && app.mTitleScreen->mLoadingComplete && ClickAt(app, 512, 384)) Next();
        break;
      case kCancelName: {
        auto* d = dynamic_cast<NameDialog*>(app.GetDialog(NameDialog::kDialogId));
        if (d && d->mState == GameDialog::STATE_SHOWN && ClickWidget(app, d->mCancelButton)) Next();
        break;
      }
      case kPlayFromMenu:
        if (menuAtRest && ClickWidget(app, menu->Control(MainScreen::PLAY_BUTTON))) Next();
        break;
      case kSkipStories: {
        ComicsScreen* c = app.mComicsScreen;
        if (app.mBoard) {
          Next();
          break;
        }
        // Skipped at once, before the first caption is in: a story's
        // captions follow its voices, whose end comes from the sound
        // device's own clock, which a replay does not follow.
        const bool shown =
            c && c != skipped && c->mSkipLink && c->mSkipLink->mVisible && c->mSkipLink->mWidgetManager && !c->mPaused;
        if (shown && ClickWidget(app, c->mSkipLink, 2)) skipped = c;
        break;
      }
      case kWinLevel: {
        Board* board = app.mBoard;
        if (!RestedFor(app, board && !board->mFading && app.GetDialogCount() == 0, 150)) break;
        // One letter of the developer code per update, then the winning key.
        if (typed < static_cast<int>(sizeof(Board::kDeveloperCode)) - 1) {
          Key(app, Board::kDeveloperCode[typed++] - 'a' + 'A');
        } else {
          Key(app, Board::kWinKey);
          Next();
        }
        break;
      }
      case kCaptionAway: {
        MapScreen* map = app.mMapScreen;
        // The caption's band has darkened and every letter is in: a click
        // sends it off.
        const bool shown = map && static_cast<int>(map->mShadeValue) > 1 && !map->mLetters.empty() &&
                           map->mLetters.back().state == CaptionLetter::kShown;
        if (RestedFor(app, shown, 20) && ClickAt(app, 900, 400)) Next();
        break;
      }
      case kPlayFromMap: {
        MapScreen* map = app.mMapScreen;
        if (!map) break;
        flew = flew || map->mStarFlightState == MapScreen::kFlying;
        if (RestedFor(app, flew && map->mStarFlightState == MapScreen::kFlightDone, 30) &&
            ClickWidget(app, map->ExitButton(MapScreen::kExitPlay)))
          Next();
        break;
      }
      case kOpenLevelMenu:
        if (RestedFor(app, app.mBoard && !app.mBoard->mFading && app.GetDialogCount() == 0, 150)) {
          Key(app, VK_ESCAPE);
          Next();
        }
        break;
      case kToMainMenu: {
        auto* d = dynamic_cast<MenuDialog*>(app.GetDialog(MenuDialog::kDialogId));
        if (RestedFor(app, d && d->mState == GameDialog::STATE_SHOWN, 1) &&
            ClickWidget(app, d->Buttons()[MenuDialog::MAIN_MENU_BUTTON_ID]))
          Next();
        break;
      }
      case kAnswerYes: {
        auto* d = dynamic_cast<SureDialog*>(app.GetDialog(SureDialog::kDialogId));
        if (RestedFor(app, d && d->mState == GameDialog::STATE_SHOWN, 1) && ClickWidget(app, d->mFirstButton)) Next();
        break;
      }
      case kQuit:
        if (RestedFor(app, menuAtRest, 60) && ClickWidget(app, menu->Control(MainScreen::QUIT_BUTTON))) Next();
        break;
      default: break;
    }
  }
};

TEST(MapDemo, AMapVisitWithACaptionAndAFlightReplaysInAFreshProcess) {
#ifdef VIREO_SANITIZED
  // Two whole runs drawn in software, several times slower under the
  // sanitizers: left to the plain build.
  GTEST_SKIP() << "two whole runs; not run in the sanitizer build";
#endif
  DemoRun run;
  run.name = "map";
  run.install = Install::Packed;
  run.timeLimit = 280;
  Script script;
  run.script = [&](GameRun& app) { script.Run(app); };
  const DemoRunResult result = RecordAndReplayInFreshProcess(run);
  EXPECT_EQ(script.step, kDone);
  EXPECT_TRUE(script.flew);
  EXPECT_TRUE(result.recorded.ended);
  // The run passed through the map twice and the level twice.
  int maps = 0, boards = 0;
  for (const auto& [update, name] : result.recorded.screens) {
    maps += name == "map";
    boards += name == "board";
  }
  EXPECT_EQ(maps, 1);
  EXPECT_EQ(boards, 2);
  ExpectSameRun(result);
}

}  // namespace
}  // namespace alembra::test
