#pragma once
// The list of calls one of our music libraries (BASS, FMOD) has been given,
// written as "Name(arg,arg)" so that tests can check what the framework
// asked of it.

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Vireo {

class CallRecorder {
 public:
  // Starts or stops recording; either way forgets what was recorded.
  void SetOn(bool on) {
    std::lock_guard guard(mLock);
    mOn = on;
    mCalls.clear();
  }

  std::vector<std::string> Take() {
    std::lock_guard guard(mLock);
    return std::exchange(mCalls, {});
  }

  // Each argument is already text.
  template <typename... Args>
  void Record(const char* name, const Args&... args) {
    std::lock_guard guard(mLock);
    if (!mOn) return;
    std::string text = name;
    text += "(";
    bool first = true;
    ((text += (first ? "" : ","), text += args, first = false), ...);
    text += ")";
    mCalls.push_back(std::move(text));
  }

 private:
  std::mutex mLock;
  bool mOn = false;
  std::vector<std::string> mCalls;
};

}  // namespace Vireo
