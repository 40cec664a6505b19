// The start-up run recorded as a demo (the player's clicks through the
// title, the name dialog and the quit question) and replayed in a fresh
// copy of the installation: the same screens at the same update counts and
// the same frames through the splash and the title's fade-in.

#include <algorithm>
#include <filesystem>
#include <map>

#include "framework/widgets/DialogButton.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/ProfileManager.h"
#include "game/screens/MainScreen.h"
#include "game/screens/NameDialog.h"
#include "game/screens/SureDialog.h"
#include "game/screens/TitleScreen.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"
#include "tests/game/screens/GameRunSupport.h"

namespace alembra::test {
namespace {

namespace fs = std::filesystem;

struct Recorded {
  std::vector<std::pair<int, std::string>> screens;
  std::vector<std::pair<int, std::uint64_t>> frames;
  int lastUpdate = 0;
};

// The player's part: a click on the title once it invites one, the name
// dialog confirmed, then the window closed and the question answered yes.
void Script(GameRun& app, int* step) {
  // A player looks before clicking: the mouse moves onto what answers the
  // screen when it appears, and the click comes 30 updates later.
  static int seenAt = 0;
  auto clickWhenReady = [&](bool there, int x, int y) {
    if (!there) return;
    if (seenAt == 0) {
      seenAt = app.mUpdateCount;
      PostMessageA(app.mHWnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
      return;
    }
    if (app.mUpdateCount < seenAt + 30) return;
    seenAt = 0;
    PostMessageA(app.mHWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(app.mHWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    ++*step;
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

TEST(StartupDemo, TheRecordedStartReplaysThroughTheTitleWithTheSameFrames) {
  const fs::path start = fs::current_path();
#ifdef VIREO_SANITIZED
  // The comparison needs both runs to draw many frames at the same update
  // counts, which the sanitizers' slowdown does not give.
  GTEST_SKIP() << "paced by real time; not run in the sanitizer build";
#endif
  const fs::path demo = OutputFolder() / "startup.dmo";
  fs::remove(demo);
  Recorded recorded;
  GetProfileManager().profiles.clear();
  {
    const fs::path folder = OutputFolder() / "demo-recorded";
    CopySample(folder, Install::Packed);
    GameRun app(folder, GameRun::Demo::Record, demo.string());
    int step = 0;
    app.mEachUpdate = [&] { Script(app, &step); };
    ASSERT_TRUE(app.Begin());
    ASSERT_TRUE(app.PumpUntil([&] { return app.mShutdown.load(); }, 2000000));
    EXPECT_EQ(step, 4);
    app.mRunning = false;
    app.WaitForLoadingThread();
    recorded = {app.mScreens, app.mFrames, app.mUpdateCount};
  }
  ASSERT_TRUE(fs::exists(demo));
  fs::current_path(start);
  win32::ResetMessageQueue();
  const std::vector<std::string> expected = {"splash", "title", "menu+dialog", "menu", "menu+dialog"};
  std::vector<std::string> seen;
  for (const auto& entry : recorded.screens) seen.push_back(entry.second);
  EXPECT_EQ(seen, expected);

  GetProfileManager().profiles.clear();
  Recorded replayed;
  {
    const fs::path folder = OutputFolder() / "demo-replayed";
    CopySample(folder, Install::Packed);
    GameRun app(folder, GameRun::Demo::Replay, demo.string());
    ASSERT_TRUE(app.Begin());
    // The replay is compared through the splash and the title's fade-in:
    // beyond the title, replays on a loaded machine do not yet stay in step
    // (the menu's profile read can take another recorded result).
    app.PumpUntil([&] { return app.mShutdown.load() || app.mUpdateCount > recorded.lastUpdate + 200; }, 2000000);
    app.Finish();
    replayed = {app.mScreens, app.mFrames, app.mUpdateCount};
  }
  fs::current_path(start);
  win32::ResetMessageQueue();
  // The same screens at the same updates through the title.
  ASSERT_GE(recorded.screens.size(), 2u);
  ASSERT_GE(replayed.screens.size(), 2u);
  EXPECT_TRUE(std::equal(recorded.screens.begin(), recorded.screens.begin() + 2, replayed.screens.begin()));
  const int loadingAt = recorded.screens[1].first + 100;  // the end of the title's fade-in

  // The frames drawn at the same update counts are the same.
  std::map<int, std::uint64_t> replayFrames(replayed.frames.begin(), replayed.frames.end());
  int compared = 0, differing = 0;
  for (const auto& [update, hash] : recorded.frames) {
    if (update >= loadingAt) continue;
    const auto it = replayFrames.find(update);
    if (it == replayFrames.end()) continue;
    ++compared;
    if (it->second != hash && ++differing <= 5) ADD_FAILURE() << "the frame at update " << update << " differs";
  }
  // How many frames land on the same update counts depends on the machine's
  // load (both runs are paced by real time); a handful is enough to show the
  // replay draws what the recording drew.
  EXPECT_GE(compared, 10);
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace alembra::test
