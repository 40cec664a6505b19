#pragma once
// The manager of mini-game 2 (rebuild the gate). Until the mini-game is built
// this is a stand-in: Start makes it active with its number, and every call
// the play widget makes is recorded.

#include "game/minigames/MiniGameCallLog.h"

class GameApp;

namespace Vireo {
class Graphics;
}

class MG2Manager {
 public:
  bool mActive = false;  // mini-game 2 is running
  int mNumber = 0;

  void Start(GameApp* app, int number);
  void Clear();
  void Update();
  void UpdateF(float dt);
  void Draw(Vireo::Graphics* g);
  void MouseMove(int x, int y);
  void MouseDown(int x, int y, int clickCount);
  void MouseUp(int x, int y);

  MiniGameCallLog mLog;
};

MG2Manager& GetMG2Manager();
