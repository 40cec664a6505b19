#pragma once
// The count of tasks the loading thread has done. On the virtual clock it is
// also the gate the thread takes its tasks through: the thread runs only for
// the steps the main thread grants and the main thread waits until they are
// taken, so what an update sees of the loading (the progress, the
// completion, everything loaded) follows the updates and not the machine's
// speed. On the real clock nothing waits: the count is a plain atomic.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Vireo {

class LoadingTaskCount {
 public:
  LoadingTaskCount() = default;
  LoadingTaskCount(const LoadingTaskCount&) = delete;
  LoadingTaskCount& operator=(const LoadingTaskCount&) = delete;

  LoadingTaskCount& operator=(int count) {
    mCount = count;
    return *this;
  }
  operator int() const { return mCount.load(); }  // NOLINT: reads as the count it stands for
  // One task done. On the loading thread of a gated count the thread then
  // waits for its next step.
  LoadingTaskCount& operator++();

  // Main thread, before the loading thread starts: whether its steps wait
  // for grants.
  void Begin(bool gated);
  // Loading thread: waits for a step when gated (its first one before any
  // task, then one after each task).
  void TakeStep();
  // Loading thread: nothing follows; a grant waits for no more steps.
  void Finish();
  // Main thread: lets the loading thread take `steps` more steps and waits,
  // in real time, until it has taken them and waits for the next, or has
  // finished. True once it has finished. At once when not gated.
  bool Grant(int steps);
  // Main thread: the loading thread goes on without grants from now on
  // (shutdown, or a wait for the whole loading).
  void Release();

 private:
  std::atomic<int> mCount{0};
  std::mutex mLock;
  std::condition_variable mChanged;
  bool mGated = false;
  bool mParked = false;    // the thread waits for a step
  bool mFinished = false;  // the thread takes no more steps
  long long mGranted = 0;
  long long mTaken = 0;
  std::thread::id mThread{};  // the thread whose steps wait
};

}  // namespace Vireo
