// The main menu's run recorded as a demo and replayed in a fresh process:
// the first start's name cancelled, credits mode entered and left, the
// options opened and closed, and Quit; the replay shows the same screens at
// the same update counts and the same frames, to the last.

#include <string>
#include <vector>

#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/DialogButton.h"
#include "game/dialogs/DemoDialog.h"
#include "game/dialogs/NameDialog.h"
#include "game/screens/MainScreen.h"
#include "game/screens/TitleScreen.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"
#include "tests/game/support/DemoRunSupport.h"

namespace alembra::test {
namespace {

// The player's part. A player looks before clicking: the mouse moves onto
// what answers the screen when it is ready, and the click comes 30 updates
// later.
void Script(GameRun& app, int* step) {
  static int seenAt = 0;
  auto clickAt = [&](int x, int y) {
    if (LookThenClick(app, seenAt, x, y)) ++*step;
  };
  auto clickWhenReady = [&](Vireo::Widget* w) {
    if (w) clickAt(w->mX + w->mWidth / 2, w->mY + w->mHeight / 2);
  };
  MainScreen* menu = app.mMainScreen;
  // The menu at rest: faded in, no dialog over it.
  const bool atRest = menu && app.GetDialogCount() == 0 && menu->mMenuAlpha == 255 && !menu->mFadeIn;
  switch (*step) {
    case 0:
      if (app.mTitleScreen && app.mTitleScreen->mLoadingComplete) clickAt(512, 384);
      break;
    case 1: {
      auto* d = dynamic_cast<NameDialog*>(app.GetDialog(NameDialog::kDialogId));
      clickWhenReady(d && d->mState == GameDialog::STATE_SHOWN ? d->mCancelButton : nullptr);
      break;
    }
    case 2:  // into credits mode
    case 3:  // and out again, once the credits have risen a while
      if (atRest && (*step == 2 || menu->mDecoration.mScrollOffset > 300.0f))
        clickWhenReady(menu->Control(MainScreen::CREDITS_BUTTON));
      break;
    case 4:
      if (atRest && menu->mDecoration.GirlAlpha() == 255) clickWhenReady(menu->Control(MainScreen::OPTIONS_BUTTON));
      break;
    case 5: {
      auto* d = dynamic_cast<DemoDialog*>(app.GetDialog(DemoDialog::kDialogId));
      clickWhenReady(d && d->mState == GameDialog::STATE_SHOWN ? d->mOkButton : nullptr);
      break;
    }
    case 6:
      if (atRest) clickWhenReady(menu->Control(MainScreen::QUIT_BUTTON));
      break;
    default: break;
  }
}

TEST(MenuDemo, TheMenusRunReplaysInAFreshProcessWithTheSameFrames) {
#ifdef VIREO_SANITIZED
  // Two whole runs drawn in software, several times slower under the
  // sanitizers: left to the plain build.
  GTEST_SKIP() << "two whole runs; not run in the sanitizer build";
#endif
  DemoRun run;
  run.name = "menu";
  run.install = Install::Packed;
  int step = 0;
  // The menu's first frame of a run draws nothing and shows the title's last
  // one: on the virtual clock the same frame in both runs.
  run.script = [&](GameRun& app) { Script(app, &step); };
  const DemoRunResult result = RecordAndReplayInFreshProcess(run);
  EXPECT_EQ(step, 7);
  EXPECT_TRUE(result.recorded.ended);
  ExpectSameRun(result);
}

}  // namespace
}  // namespace alembra::test
