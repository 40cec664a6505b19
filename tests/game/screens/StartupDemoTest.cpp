// The start-up run recorded as a demo (the player's clicks through the
// title, the name dialog and the quit question) and replayed in a fresh
// process: the same screens at the same update counts, the same frames, to
// the end.

#include <string>
#include <vector>

#include "framework/widgets/DialogButton.h"
#include "game/dialogs/NameDialog.h"
#include "game/dialogs/SureDialog.h"
#include "game/screens/MainScreen.h"
#include "game/screens/TitleScreen.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"
#include "tests/game/support/DemoRunSupport.h"

namespace alembra::test {
namespace {

// The player's part: a click on the title once it invites one, the name
// dialog confirmed, then the window closed and the question answered yes.
void Script(GameRun& app, int* step) {
  // A player looks before clicking: the mouse moves onto what answers the
  // screen when it appears, and the click comes 30 updates later.
  static int seenAt = 0;
  auto clickWhenReady = [&](bool there, int x, int y) {
    if (!there) return;
    if (LookThenClick(app, seenAt, x, y)) ++*step;
  };
  auto centreX = [](Vireo::Widget* b) { return b ? b->mX + b->mWidth / 2 : 0; };
  auto centreY = [](Vireo::Widget* b) { return b ? b->mY + b->mHeight / 2 : 0; };
  switch (*step) {
    case 0: clickWhenReady(app.mTitleScreen && app.mTitleScreen->mLoadingComplete, 512, 384); break;
    case 1: {
      auto* d = dynamic_cast<NameDialog*>(app.GetDialog(3));
      // Cancel at the first start: the default profile, once the dialog shows.
      Vireo::Widget* b = d && d->mState == GameDialog::STATE_SHOWN ? d->mCancelButton : nullptr;
      clickWhenReady(b != nullptr, centreX(b), centreY(b));
      break;
    }
    case 2:
      if (app.mMainScreen && app.GetDialogCount() == 0) {
        PostMessageA(app.mHWnd, WM_CLOSE, 0, 0);
        ++*step;
      }
      break;
    case 3: {
      auto* d = dynamic_cast<SureDialog*>(app.GetDialog(3));
      Vireo::Widget* b = d ? d->mFirstButton : nullptr;  // yes
      clickWhenReady(b != nullptr, centreX(b), centreY(b));
      break;
    }
    default: break;
  }
}

TEST(StartupDemo, TheRecordedStartReplaysInAFreshProcessWithTheSameFrames) {
#ifdef VIREO_SANITIZED
  // The comparison needs both runs to draw many frames at the same update
  // counts, which the sanitizers' slowdown does not give.
  GTEST_SKIP() << "paced by real time; not run in the sanitizer build";
#endif
  DemoRun run;
  run.name = "startup";
  run.install = Install::Packed;
  // The one demo that keeps recording and replay on real time tested.
  run.realClock = true;
  int step = 0;
  // The menu's first frame of a run draws nothing, so it shows whatever
  // frame of the title was presented last, which on real time depends on
  // the machine's pace, not on the run: here the menu draws from its first
  // frame.
  run.configure = [](GameRun&) { MainScreen::sFirstDraw = false; };
  run.script = [&](GameRun& app) { Script(app, &step); };
  const DemoRunResult result = RecordAndReplayInFreshProcess(run);
  EXPECT_EQ(step, 4);
  const std::vector<std::string> expected = {"splash", "title", "menu+dialog", "menu", "menu+dialog"};
  std::vector<std::string> seen;
  for (const auto& entry : result.recorded.screens) seen.push_back(entry.second);
  EXPECT_EQ(seen, expected);
  ExpectSameRun(result);
}

}  // namespace
}  // namespace alembra::test
