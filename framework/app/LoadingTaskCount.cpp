/*
 * Lets one thread meter another's loading: while gated, each increment waits in TakeStep until
 * Grant allows it. Both sides share one mutex and one condition variable. Begin must precede the
 * loading, and Finish must follow it, or a Grant for more steps than remain keeps waiting.
 */
#include "framework/app/LoadingTaskCount.h"

namespace Vireo {

LoadingTaskCount& LoadingTaskCount::operator++() {
  ++mCount;
  TakeStep();
  return *this;
}

void LoadingTaskCount::Begin(bool gated) {
  std::lock_guard hold(mLock);
  mGated = gated;
  mParked = false;
  mFinished = false;
  mGranted = 0;
  mTaken = 0;
  mThread = {};
}

void LoadingTaskCount::TakeStep() {
  std::unique_lock hold(mLock);
  if (!mGated) return;
  // The first step names the loading thread; a count moved elsewhere (the
  // main thread setting it) never waits.
  if (mThread == std::thread::id{}) mThread = std::this_thread::get_id();
  if (mThread != std::this_thread::get_id()) return;
  mParked = true;
  mChanged.notify_all();
  mChanged.wait(hold, [this] { return !mGated || mTaken < mGranted; });
  mParked = false;
  ++mTaken;
}

void LoadingTaskCount::Finish() {
  std::lock_guard hold(mLock);
  mFinished = true;
  mChanged.notify_all();
}

bool LoadingTaskCount::Grant(int steps) {
  std::unique_lock hold(mLock);
  if (!mGated) return false;
  if (mFinished) return true;
  mGranted += steps;
  mChanged.notify_all();
  // Waits until the granted steps are used up and the loader is parked at the next: after
  // Grant(2), at the third.
  mChanged.wait(hold, [this] { return !mGated || mFinished || (mParked && mTaken == mGranted); });
  return mFinished;
}

void LoadingTaskCount::Release() {
  std::lock_guard hold(mLock);
  mGated = false;
  mChanged.notify_all();
}

}  // namespace Vireo
