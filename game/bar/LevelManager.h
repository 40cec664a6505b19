#pragma once
// The bar level's manager. The level itself (clients, goals, purchases, bar
// objects) is not in the game: a started bar level is a placeholder that draws
// the episode's background and names the level, and in developer mode a key
// wins it (the next level is saved, goal result 1, back to the map) and
// another loses it (no progress, back to the map). What stands is what the
// game application, the play widget, the dialogs and the fade overlay call.
// The fields keep their order: episode first, then level.

#include <cstdint>

class CInfoPanel;
class GameAppFace;

namespace Vireo {
class Graphics;
}

class LevelManager {
 public:
  // The level states the placeholder uses (the level's own are added with it).
  enum LevelState { LEVEL_NONE = -1, LEVEL_RUNNING = 0 };

  int episode = 0;                  // the current episode
  int level = 0;                    // the current level within the episode
  bool active = false;              // a bar level is built and running
  std::uint8_t goalResult = 0;      // 0 no goal reached, 1 the master goal, 2 the expert goal
  CInfoPanel* infoPanel = nullptr;  // owned; null while no bar level is built
  bool developerMode = false;       // toggled by the developer code on the level screen and the map
  int money = 0;                    // the money of the level being played
  int levelState = LEVEL_NONE;

  LevelManager() = default;
  LevelManager(const LevelManager&) = delete;
  LevelManager& operator=(const LevelManager&) = delete;
  // Takes the other's fields and its info panel (tests start afresh this way).
  LevelManager& operator=(LevelManager&& other) noexcept;
  ~LevelManager();

  // Builds and starts bar level `levelNumber` of episode `episodeNumber`.
  void StartLevel(int levelNumber, int episodeNumber);
  // Once per level chooses the trader's offers; the placeholder level has
  // no trader, so it chooses none.
  void ChooseTraderGoods() {}
  // Deletes the level's objects, clears the effects, switches the level off
  // and sets the level state to -1.
  void ClearLevel();
  void Update();
  void UpdateF(float dt);
  // Draws the bar level's scene; nothing while no bar level is built.
  void Draw(Vireo::Graphics* g);
  void MouseMove(int x, int y) {}
  void MouseDown(int x, int y, int clickCount) {}
  void MouseUp(int x, int y) {}
  // Stores the reached level and episode and the money in the current
  // profile and saves the profiles; the save's result (false without a
  // profile).
  bool SaveProgress(int reachedLevel, int reachedEpisode);

  // Developer mode: the level is won (the next level is saved as reached,
  // goal result 1, the board closes at once with mode 8) or lost (goal
  // result 0, nothing saved, the restart question opens). False when no bar
  // level runs.
  bool DeveloperWin(GameAppFace* app);
  bool DeveloperLose(GameAppFace* app);
};

// The one level manager, made on first use and destroyed at program exit.
LevelManager& GetLevelManager();
