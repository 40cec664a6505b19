#pragma once
// The manager of mini-game 1 (find the hidden objects). Until the mini-game
// is built it never runs: the calls exist and do nothing.

namespace Vireo {
class Graphics;
}

class MG1Manager {
 public:
  bool mActive = false;  // mini-game 1 is running

  void Clear();
  // Rebuilds the running mini-game in its opening state from the parameter
  // table.
  void Reset();
  void Draw(Vireo::Graphics* g);

  int mResetCount = 0;
};

MG1Manager& GetMG1Manager();
