// The loading thread on the virtual clock: what the updates see of the
// loading follows the updates, however fast the thread's work goes.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/win32/Time.h"
#include "tests/framework/app/frame/TestApp.h"

namespace Vireo::test {
namespace {

constexpr int kTasks = 40;

// Each task takes the real time the pace gives it (microseconds by task).
class LoadingApp : public TestApp {
 public:
  explicit LoadingApp(int (*pace)(int task)) : TestApp(false), mPace(pace) {
    mAutoStartLoadingThread = false;
    mLoadingStepsPerUpdate = 4;
    mNumLoadingThreadTasks = kTasks;
  }
  ~LoadingApp() override { WaitForLoadingThread(); }

  void LoadingThreadProc() override {
    for (int task = 0; task < kTasks; ++task) {
      if (mShutdown) return;
      std::this_thread::sleep_for(std::chrono::microseconds(mPace(task)));
      // What the thread sees of the updates while it loads.
      mUpdatesSeenByTasks.push_back(mUpdateCount);
      ++mCompletedLoadingThreadTasks;
    }
  }
  void LoadingThreadCompleted() override { mCompletedAt = mUpdateCount; }
  void UpdateFrames() override {
    mProgressByUpdate.push_back(GetLoadingThreadProgress());
    TestApp::UpdateFrames();
  }

  int (*mPace)(int task);
  std::vector<int> mUpdatesSeenByTasks;
  std::vector<double> mProgressByUpdate;
  int mCompletedAt = -1;
};

int Fast(int) { return 0; }
// Slow and uneven: up to 9 ms a task.
int Slow(int task) { return 1000 + (task * 7919) % 8000; }

class LoadingSteps : public ::testing::Test {
 protected:
  void SetUp() override { win32::UseVirtualClock(true); }
  void TearDown() override { win32::UseVirtualClock(false); }

  // Pumps until the loading's completion is handled (a bound on updates, not
  // on time, so a fault fails instead of hanging).
  static void RunToLoaded(LoadingApp& app) {
    app.ResetTimingReference(false);
    app.StartLoadingThread();
    for (int guard = 0; !app.mLoaded && app.mUpdateCount < 5000 && guard < 1000000; ++guard) app.PumpStep(nullptr);
  }
};

TEST_F(LoadingSteps, CompletionAndProgressFallOnTheSameUpdatesForAFastAndASlowThread) {
  LoadingApp fast(&Fast);
  RunToLoaded(fast);
  LoadingApp slow(&Slow);
  RunToLoaded(slow);

  EXPECT_TRUE(fast.mLoaded);
  EXPECT_TRUE(slow.mLoaded);
  // Forty tasks at four steps an update: ten updates of loading.
  EXPECT_EQ(fast.mCompletedAt, 10);
  EXPECT_EQ(slow.mCompletedAt, fast.mCompletedAt);
  EXPECT_EQ(slow.mProgressByUpdate, fast.mProgressByUpdate);
  EXPECT_EQ(slow.mUpdatesSeenByTasks, fast.mUpdatesSeenByTasks);
  // Each update sees the steps granted so far, never a task more.
  for (std::size_t i = 0; i < fast.mProgressByUpdate.size(); ++i)
    EXPECT_DOUBLE_EQ(fast.mProgressByUpdate[i], std::min(4.0 * static_cast<double>(i + 1) / kTasks, 1.0))
        << "update " << i + 1;
}

TEST_F(LoadingSteps, AShutdownDuringLoadingLetsTheWaitingThreadEnd) {
  LoadingApp app(&Slow);
  app.ResetTimingReference(false);
  app.StartLoadingThread();
  while (app.mUpdateCount < 3) app.PumpStep(nullptr);
  EXPECT_LT(app.mCompletedLoadingThreadTasks, kTasks);
  app.mShutdown = true;
  app.WaitForLoadingThread();
  EXPECT_TRUE(app.mLoadingThreadCompleted);
  EXPECT_LT(app.mCompletedLoadingThreadTasks, kTasks);
}

TEST(LoadingStepsRealClock, TheThreadLoadsWithoutWaitingForUpdates) {
  ASSERT_FALSE(win32::VirtualClockOn());
  LoadingApp app(&Fast);
  app.StartLoadingThread();
  // Not the wait that lets a gated thread go: a bound far beyond forty empty
  // tasks turns a thread that waits for grants into a failure.
  for (int waited = 0; !app.mLoadingThreadCompleted && waited < 60000; ++waited) win32::SleepForOtherThread(1);
  EXPECT_TRUE(app.mLoadingThreadCompleted);
  EXPECT_EQ(app.mCompletedLoadingThreadTasks, kTasks);
  EXPECT_EQ(app.mUpdateCount, 0);
}

}  // namespace
}  // namespace Vireo::test
