#pragma once
// A small application for the frame's tests: a fake clock whose sleeps move
// time on, and counters of what the loop ran.

#include <string>
#include <vector>

#include "framework/app/VireoAppBase.h"

namespace Vireo::test {

inline DWORD gFakeNow = 1000;
inline DWORD FakeTime() { return gFakeNow; }
inline void FakeSleep(DWORD ms) { gFakeNow += ms; }

class TestApp : public VireoAppBase {
 public:
  int mUpdates = 0;
  int mDraws = 0;
  int mLongestUpdateRun = 0;  // updates between two draws or sleeps, at most
  int mRun = 0;
  std::vector<int> mButtons;
  // Presents that return at once, as a display that does not wait for the
  // vertical refresh.
  bool mInstantPresent = false;

  explicit TestApp(bool fakeClock = true) {
    if (fakeClock) {
      mMilliTime = &FakeTime;
      mTickCount = &FakeTime;
      mSleep = &FakeSleep;
    }
    mLastDrawTick = gFakeNow;
    mNextDrawTick = gFakeNow;
  }

  void UpdateFrames() override {
    ++mUpdates;
    if (++mRun > mLongestUpdateRun) mLongestUpdateRun = mRun;
    VireoAppBase::UpdateFrames();
  }
  bool DrawFrame() override {
    ++mDraws;
    mRun = 0;
    if (!mInstantPresent) return VireoAppBase::DrawFrame();
    mHasPendingDraw = false;
    mLastDrawWasEmpty = false;
    AccumulateElapsedTime();
    return true;
  }
  void ButtonPress(int id) override { mButtons.push_back(id); }
  void ButtonDepress(int id) override { mButtons.push_back(-id); }

  // Pump steps until the fake clock has moved on by ms.
  void RunFor(DWORD ms) {
    DWORD end = gFakeNow + ms;
    for (int guard = 0; static_cast<int>(gFakeNow - end) < 0 && guard < 1000000; ++guard) {
      int sleeps = mSleepCount;
      PumpStep(nullptr);
      if (mSleepCount != sleeps) mRun = 0;
    }
  }
  // Pump steps until the loop sleeps (nothing more is due).
  void RunUntilSleep() {
    int sleeps = mSleepCount;
    for (int guard = 0; mSleepCount == sleeps && guard < 100000; ++guard) PumpStep(nullptr);
    mRun = 0;
  }
};

}  // namespace Vireo::test
