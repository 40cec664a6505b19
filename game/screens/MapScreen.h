#pragma once
// The episode map. Until the map is built it is a stand-in: it draws its
// background and name and offers the map's exits as plain buttons; a press
// asks the game application to close the map, which fades it out for the
// fade length and then carries the action out.

#include <string>

#include "game/app/MusicTrackFiles.h"
#include "game/app/StandInScreen.h"

class MapScreen : public StandInScreen {
 public:
  int mFadeLength = 0;  // updates left of the fade-out, counted down once per update
  bool mFading = false;
  int mPendingAction = 0;  // handed back when the fade-out ends
  int mLevel = 0;          // the Setup arguments
  int mEpisode = 0;
  int mEntryMode = -1;

  explicit MapScreen(GameApp* app);

  void Setup(int level, int episode, int entryMode);
  // Takes the map off the widget manager and queues it for deletion.
  void Close();
  // Keeps the letters typed so far toward the developer code.
  void KeyDown(int key) override;
  void Update() override;

  // The exits: the actions of GameApp::CloseMapScreen (0 play, 1 back, 2 the
  // selected level, 5 and 6 the two mini-games, 7 the final mini-game, 999
  // a rebuild of the map).
  enum Exit {
    kExitPlay = 0,
    kExitBack = 1,
    kExitReplay = 2,
    kExitMiniGame1 = 5,
    kExitMiniGame2 = 6,
    kExitFinal = 7,
    kExitRebuild = 999
  };

 protected:
  void Exit(int id) override;
};
