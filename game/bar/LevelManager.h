#pragma once
// The bar level's manager. What stands here is what the game application,
// the play widget and the fade overlay call of it; the level's own code
// extends the class. The fields keep their order: episode first, then level.

namespace Vireo {
class Graphics;
}

class LevelManager {
 public:
  int episode = 0;      // the current episode
  int level = 0;        // the current level within the episode
  bool active = false;  // a bar level is built and running
  int money = 0;        // the money of the level being played

  // Deletes the level's objects, clears the effects and stops the level.
  void ClearLevel();
  // Stores the reached level and episode and the money in the current
  // profile and saves the profiles; the save's result.
  bool SaveProgress(int reachedLevel, int reachedEpisode);
  // Draws the bar level's scene; nothing while no bar level is active.
  void Draw(Vireo::Graphics* g);
};

// The one level manager, made on first use and destroyed at program exit.
LevelManager& GetLevelManager();
