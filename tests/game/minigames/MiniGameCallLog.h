#pragma once
// What mini-game 1's manager was asked, in order, so that the play widget's
// forwarding and the manager's states can be watched: the tests switch the
// record on through the manager's call watch.

#include <string>
#include <vector>

#include "game/minigames/MG1Manager.h"

class MiniGameCallLog {
 public:
  void Add(std::string call) {
    // Only the latest calls are kept: a long run must not grow it.
    if (mCalls.size() >= 4096) mCalls.erase(mCalls.begin(), mCalls.begin() + 2048);
    mCalls.push_back(std::move(call));
  }
  void Clear() { mCalls.clear(); }
  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : mCalls) n += c == call;
    return n;
  }
  const std::vector<std::string>& Calls() const { return mCalls; }

 private:
  std::vector<std::string> mCalls;
};

// The one record of the game's manager.
inline MiniGameCallLog& MG1Calls() {
  static MiniGameCallLog log;
  return log;
}

// Starts a fresh record of the manager's calls, or stops recording.
inline void WatchMG1Calls(bool on) {
  MG1Calls().Clear();
  if (on)
    GetMG1Manager().mCallWatch = [](const std::string& call) { MG1Calls().Add(call); };
  else
    GetMG1Manager().mCallWatch = nullptr;
}
