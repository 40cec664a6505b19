#pragma once
// The credits. Until they are built this is a stand-in: it draws its
// background and name and offers one exit, back to the menu: it takes itself
// off the screen and tells the game application.

#include "game/app/StandInScreen.h"

class CreditsScreen : public StandInScreen {
 public:
  bool mFlag;  // the constructor's flag (the game passes true)

  CreditsScreen(GameApp* app, bool flag);

  enum Exit { kExitBack = 1 };

 protected:
  void Exit(int id) override;
};
