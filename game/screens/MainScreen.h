#pragma once
// The main menu. Until the menu is built it is a stand-in: it draws its
// background and name and offers the menu's exits (the episode map, the
// credits, the story, the options and the profile list) as plain buttons, each closing the menu and asking the
// game application for the next screen.

#include "game/app/StandInScreen.h"

class MainScreen : public StandInScreen {
 public:
  bool mFadeIn = false;               // fade in from black (the Setup argument)
  bool mReturnedFromCredits = false;  // set by the application when the credits end

  explicit MainScreen(GameApp* app);

  // Stores fadeIn and reloads the player profiles.
  void Setup(bool fadeIn);
  // Takes the menu off the widget manager and queues it for deletion.
  void Close();

  // The exits: the actions of GameApp::ShowScreen.
  enum Exit { kExitProfiles = 1, kExitMap = 2, kExitCredits = 3, kExitStory = 6, kExitOptions = 7 };
  static constexpr int kProfilesPlace = 22;  // fpoint
  static constexpr int kProfilesSize = 72;   // point

 protected:
  void Exit(int id) override;
};
