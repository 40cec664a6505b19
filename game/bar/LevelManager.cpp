#include "game/bar/LevelManager.h"

#include "game/app/ProfileManager.h"
#include "game/effects/EffectManager.h"

void LevelManager::ClearLevel() {
  GetEffectManager().RemoveAll();
  active = false;
}

bool LevelManager::SaveProgress(int reachedLevel, int reachedEpisode) {
  ProfileManager& profiles = GetProfileManager();
  if (profiles.profiles.empty()) return false;
  PlayerProfile& profile = profiles.GetCurrentProfile();
  profile.level = reachedLevel;
  profile.episode = reachedEpisode;
  profile.money = money;
  return profiles.SaveProfiles();
}

void LevelManager::Draw(Vireo::Graphics*) {}

LevelManager& GetLevelManager() {
  static LevelManager manager;
  return manager;
}
