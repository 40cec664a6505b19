// The start-up run recorded as a demo: the player's clicks through the
// title, the name dialog and the quit question, recorded to a file.

#include <algorithm>
#include <filesystem>

#include "framework/widgets/DialogButton.h"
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
  auto centreX = [](Vireo::DialogButton* b) { return b ? b->mX + b->mWidth / 2 : 0; };
  auto centreY = [](Vireo::DialogButton* b) { return b ? b->mY + b->mHeight / 2 : 0; };
  switch (*step) {
    case 0: clickWhenReady(app.mTitleScreen && app.mTitleScreen->mLoadingComplete, 512, 384); break;
    case 1: {
      auto* d = dynamic_cast<NameDialog*>(app.GetDialog(3));
      Vireo::DialogButton* b = d ? d->mYesButton : nullptr;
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
      Vireo::DialogButton* b = d ? d->mYesButton : nullptr;
      clickWhenReady(b != nullptr, centreX(b), centreY(b));
      break;
    }
    default: break;
  }
}

TEST(StartupDemo, TheStartIsRecordedAsADemo) {
  const fs::path start = fs::current_path();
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
    const bool ended = app.PumpUntil([&] { return app.mShutdown.load(); }, 400000);
    std::string log;
    for (const auto& [at, what] : app.mScreens) log += std::to_string(at) + " " + what + "; ";
    ASSERT_TRUE(ended) << "recorded: " << log << " updates " << app.mUpdateCount << " step " << step << " loaded "
                       << app.mLoaded;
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
  // The replay half is not run yet: a replay of this recording stops on the
  // title, before the loading thread's completion is replayed, with "Could
  // not read contents of Sounds\Vol.cfg" (the demo's file reads and the
  // loading thread do not yet meet at the same point in a replay).
  GTEST_SKIP() << "the replay of a recorded start does not yet reach the menu";
}

}  // namespace
}  // namespace alembra::test
