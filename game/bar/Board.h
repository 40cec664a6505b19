#pragma once
// The play widget that runs a bar level or a mini-game. Until the level and
// the mini-games are built it is a stand-in: it draws its background and
// name and offers the ends of a level and of the mini-games, and the way
// back to the menu, as plain buttons; they call the game application as the
// level would.

#include <string>

#include "game/app/MusicTrackFiles.h"
#include "game/app/StandInScreen.h"

class Board : public StandInScreen {
 public:
  bool mFading = false;      // the fade-out before the pending mode runs
  float mFadeCountdown = 0;  // updates left of the fade-out
  int mPendingMode = 0;      // the mode handed back when the countdown ends
  bool mPaused = false;
  int mStartedMode = -1;  // what StartLevel started (-1 nothing)
  int mStartedA = 0;
  int mStartedB = 0;

  explicit Board(GameApp* app);
  ~Board() override;

  // Takes its buttons and itself off the widget manager, queues itself for
  // deletion, and clears the level manager and both mini-game managers.
  void Close();
  void DisableAllButtons();
  // Keeps the letters typed so far toward the developer code.
  void KeyDown(int key) override;
  // Sets the paused flag unless a dialog is open.
  bool Pause();
  // Mode 0 bar level a of episode b, 1 mini-game 1 number b, 2 mini-game 2
  // number b, each logged as a level start; other modes false.
  bool StartLevel(int mode, int a, int b);
  // Draws its own buttons where they are visible (the fade overlay repaints
  // them over the dimmed game).
  virtual void DrawButtons(Vireo::Graphics* g);

  void Update() override;

  // The buttons: the ends of a bar level and of the mini-games (the modes
  // of GameApp::CloseBoard) and the way back to the menu.
  enum Exit { kExitLevelWon = 8, kExitMiniGame = 9, kExitMiniGame2 = 10, kExitFinalMiniGame = 11, kExitMenu = 20 };

 protected:
  void Exit(int id) override;
};
