#include "game/bar/LevelManager.h"

LevelManager& GetLevelManager() {
  static LevelManager manager;
  return manager;
}
