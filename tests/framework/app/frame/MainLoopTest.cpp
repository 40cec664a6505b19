// The fixed-rate loop under a fake clock.

#include <gtest/gtest.h>

#include <vector>

#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/win32/WinMessages.h"
#include "tests/framework/app/frame/TestApp.h"

namespace Vireo::test {
namespace {

struct TimingCase {
  const char* name;
  double speed;
  bool loaded;
  DWORD stallMs;      // wall time the loop did not run, before the measured part
  DWORD runMs;        // measured running time
  int expectUpdates;  // updates in the measured part (stall catch-up included)
  int maxRun;         // most updates between two draws or sleeps
};

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class MainLoopTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(MainLoopTiming, UpdatesFollowTheClock) {
  const TimingCase& c = GetParam();
  TestApp app;
  app.mUpdateMultiplier = c.speed;
  app.mLoaded = c.loaded;
  app.ResetTimingReference(false);
  app.RunFor(100);  // settle
  app.RunUntilSleep();
  int before = app.mUpdates;
  app.mLongestUpdateRun = 0;
  gFakeNow += c.stallMs;
  app.RunFor(c.runMs);
  int updates = app.mUpdates - before;
  EXPECT_NEAR(updates, c.expectUpdates, 1) << c.name;
  EXPECT_LE(app.mLongestUpdateRun, c.maxRun) << c.name;
}

// Rows: 100 a second at speed 1; a stall of 1 s catches up only 200 ms (20
// updates); once loading has completed at most ceil(10 x speed) updates run
// before a draw; speed 2 halves the period (200 a second, catch-up run 20).
INSTANTIATE_TEST_SUITE_P(Table, MainLoopTiming,
                         ::testing::Values(TimingCase{"speed1", 1.0, true, 0, 1000, 100, 1},
                                           TimingCase{"stall", 1.0, false, 1000, 10, 21, 21},
                                           TimingCase{"stallLoaded", 1.0, true, 1000, 10, 21, 10},
                                           TimingCase{"speed2", 2.0, true, 0, 1000, 200, 1},
                                           TimingCase{"speed2stall", 2.0, true, 1000, 5, 41, 20},
                                           TimingCase{"speed0", 0.0, true, 0, 1000, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainLoop, PeriodAtSpeedTwoIsFiveMilliseconds) {
  TestApp app;
  app.mUpdateMultiplier = 2.0;
  app.ResetTimingReference(false);
  app.RunFor(50);
  app.RunUntilSleep();
  for (int i = 1; i <= 4; ++i) {
    int before = app.mUpdates;
    app.RunFor(5);
    EXPECT_EQ(app.mUpdates - before, 1) << i;
  }
}

TEST(MainLoop, NoCatchUpTimeDropsTheBacklog) {
  TestApp app;
  app.mLoaded = true;
  app.ResetTimingReference(true);
  app.RunFor(100);
  app.RunUntilSleep();
  int before = app.mUpdates;
  gFakeNow += 500;  // a stall within the no-catch-up second
  app.RunFor(10);
  EXPECT_LE(app.mUpdates - before, 2);
}

// Vsync pacing whose updates come much faster than the refresh could give
// them is abandoned after three checks of 100 updates in 800 ms or less.
TEST(MainLoop, VsyncCheckAbandonedAfterThreeFastRuns) {
  TestApp app;
  app.mVSyncUpdates = true;
  app.mSyncRefreshRate = 100;
  app.mIsPhysWindowed = false;  // full screen: vsync pacing
  app.mInstantPresent = true;
  app.mLoaded = true;
  app.ResetTimingReference(false);
  app.mVSyncBrokenTestStartTick = gFakeNow;
  int steps = 0;
  while (app.mUpdates < 299 && steps++ < 100000) app.PumpStep(nullptr);
  EXPECT_FALSE(app.mNoVSync);
  while (app.mUpdates < 301 && steps++ < 100000) app.PumpStep(nullptr);
  EXPECT_TRUE(app.mNoVSync);
  // From then on timer pacing: 100 updates a second.
  app.RunUntilSleep();
  int before = app.mUpdates;
  app.RunFor(1000);
  EXPECT_NEAR(app.mUpdates - before, 100, 1);
}

TEST(MainLoop, SlowRunsResetTheVsyncCount) {
  TestApp app;
  app.mVSyncUpdates = true;
  app.mIsPhysWindowed = false;
  app.mLoaded = true;
  app.mVSyncBrokenCount = 2;
  app.mVSyncBrokenTestStartTick = gFakeNow;
  gFakeNow += 900;  // this run of 100 took longer than 800 ms
  int steps = 0;
  while (app.mUpdates < 100 && steps++ < 100000) app.PumpStep(nullptr);
  EXPECT_EQ(app.mVSyncBrokenCount, 0);
  EXPECT_FALSE(app.mNoVSync);
}

// Smooth updates at 60 steps a second leave parts of a millisecond to wait for;
// a clock that moves only while the loop sleeps reaches them only if the
// loop sleeps them as whole milliseconds instead of spinning.
TEST(MainLoop, APartOfAMillisecondLeftIsSleptNotSpun) {
  TestApp app;
  app.mVSyncUpdates = true;
  app.mSyncRefreshRate = 60;
  app.mWaitForVSync = false;  // paced by the timer, not by the refresh
  app.mLoaded = true;
  app.ResetTimingReference(false);
  app.RunFor(100);
  app.RunUntilSleep();
  const int before = app.mUpdates;
  const DWORD start = gFakeNow;
  app.RunFor(1000);
  EXPECT_EQ(gFakeNow - start, 1000u) << "the loop stopped sleeping";
  // 60 timer steps a second, each worth 1 2/3 updates.
  EXPECT_NEAR(app.mUpdates - before, 100, 1);
}

class CountedWidget : public Widget {
 public:
  explicit CountedWidget(int* deleted) : mDeleted(deleted) {}
  ~CountedWidget() override { ++*mDeleted; }
  int* mDeleted;
};

// A widget queued at some pump depth is deleted by the first deletion pass
// at that depth or shallower, never from inside a deeper (modal) loop.
TEST(MainLoop, SafeDeleteWidgetWaitsForItsDepth) {
  TestApp app;
  int deleted = 0;
  app.mUpdateAppDepth = 1;
  app.SafeDeleteWidget(new CountedWidget(&deleted));
  app.mUpdateAppDepth = 2;  // a modal loop runs
  app.SafeDeleteWidget(new CountedWidget(&deleted));
  app.ProcessSafeDeleteList();
  EXPECT_EQ(deleted, 1);  // the one queued at depth 2
  app.mUpdateAppDepth = 2;
  app.ProcessSafeDeleteList();
  EXPECT_EQ(deleted, 1);  // the depth-1 widget waits for the modal loop
  app.mUpdateAppDepth = 1;
  app.ProcessSafeDeleteList();
  EXPECT_EQ(deleted, 2);
  EXPECT_TRUE(app.mSafeDeleteList.empty());
  app.mUpdateAppDepth = 0;
}

TEST(MainLoop, SafeDeleteDuringAStepHappensAfterIt) {
  TestApp app;
  int deleted = 0;
  // Queued from inside a pump step (depth 1), deleted by the next pass of
  // the loop (which runs inside its own step, depth 1 again).
  app.mUpdateAppDepth = 1;
  app.SafeDeleteWidget(new CountedWidget(&deleted));
  EXPECT_EQ(deleted, 0);
  app.mUpdateAppDepth = 0;
  app.ResetTimingReference(false);
  app.RunFor(20);
  EXPECT_EQ(deleted, 1);
}

TEST(MainLoop, ShutdownFromAnotherThreadRunsAtTheNextTimingStep) {
  TestApp app;
  app.mPrimaryThreadId = 1;  // any id but this thread's
  app.Shutdown();
  EXPECT_FALSE(app.mShutdown);
  EXPECT_TRUE(app.mYieldMainThread);
  app.mPrimaryThreadId = 0;
  app.mUpdateAppState = PumpState::TryUpdate;
  app.TimeStep(true);
  EXPECT_TRUE(app.mShutdown);
  EXPECT_FALSE(app.PumpStep(nullptr));  // exit-to-top
}

// Notes the update count each key reaches it at.
class KeyWidget : public Widget {
 public:
  explicit KeyWidget(const TestApp* app) : mApp(app) {}
  void KeyDown(int) override { mAt.push_back(mApp->mUpdates); }
  const TestApp* mApp;
  std::vector<int> mAt;
};

// A demo stamps an event with the update it is handled at and its replay
// hands an update's events on before that update's frame is drawn: input
// that comes after the frame of an update was drawn waits for the next
// update, live, so it is not shown a frame later than in the replay. While
// the updates stand still (paused, speed 0) it is handled at once.
TEST(MainLoop, InputAfterAnUpdatesFrameWaitsForTheNextUpdate) {
  struct Row {
    const char* name;
    bool paused;
    double speed;
    bool waits;
  };
  for (const Row& row :
       {Row{"running", false, 1.0, true}, Row{"paused", true, 1.0, false}, Row{"speed 0", false, 0.0, false}}) {
    SCOPED_TRACE(row.name);
    TestApp app;
    app.mLoaded = true;
    KeyWidget widget(&app);
    widget.Resize(0, 0, 10, 10);
    app.mWidgetManager->AddWidget(&widget);
    app.mWidgetManager->SetFocus(&widget);
    app.ResetTimingReference(false);
    app.RunFor(50);
    app.RunUntilSleep();  // the last update's frame is drawn
    const int updates = app.mUpdates;
    ASSERT_GT(updates, 0);
    app.mPaused = row.paused;
    app.mUpdateMultiplier = row.speed;
    app.mDeferredMessages.push_back(DeferredMessage{nullptr, WM_KEYDOWN, 'A', 0});
    for (int guard = 0; widget.mAt.empty() && guard < 1000; ++guard) app.PumpStep(nullptr);
    ASSERT_EQ(widget.mAt.size(), 1u);
    // Handled after the next update ran (before its frame), or at once.
    EXPECT_EQ(widget.mAt[0], row.waits ? updates + 1 : updates);
    app.mWidgetManager->RemoveWidget(&widget);
  }
}

}  // namespace
}  // namespace Vireo::test
