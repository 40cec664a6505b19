#pragma once
// The manager of mini-game 2 (rebuild the gate). Until the mini-game is built
// it never runs: the calls exist and do nothing.

namespace Vireo {
class Graphics;
}

class MG2Manager {
 public:
  bool mActive = false;  // mini-game 2 is running

  void Clear();
  void Draw(Vireo::Graphics* g);
};

MG2Manager& GetMG2Manager();
