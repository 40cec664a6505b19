#pragma once
// What the stand-ins of the two mini-game managers were asked, in order, so
// that the play widget's forwarding can be watched. Until the mini-games are
// built the managers only record their calls and keep the fields their
// neighbours read and set.

#include <string>
#include <vector>

class MiniGameCallLog {
 public:
  bool mOn = true;  // a manager that is built switches its log off unless a test wants it

  void Add(std::string call) {
    if (!mOn) return;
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
