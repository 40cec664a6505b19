#pragma once
// The comic pages of the story. Until they are built this is a stand-in: it
// draws its background and name and offers one exit, the end of the comic,
// which asks the game application for what follows.

#include "game/app/StandInScreen.h"

class ComicsScreen : public StandInScreen {
 public:
  int mStory = -1;  // 0 the intro, 2 the ending
  bool mPaused = false;

  explicit ComicsScreen(GameApp* app);

  void SetStory(int story);
  // Takes the comic off the widget manager and queues it for deletion.
  void Close();
  void Pause();

  enum Exit { kExitDone = 1 };

 protected:
  void Exit(int id) override;
};
