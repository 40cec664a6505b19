#pragma once
// The bar level's manager. Only the two fields the game application reads
// stand here so far (the profile save refuses to write during episode 6, and
// the statistics log names the level started); the level's own code extends
// the class. The fields keep their order: episode first, then level.

class LevelManager {
 public:
  int episode = 0;  // the current episode
  int level = 0;    // the current level within the episode
};

// The one level manager, made on first use and destroyed at program exit.
LevelManager& GetLevelManager();
