/*
 * Holds which bar level is running, its money and its info panel, and moves the profile forward on
 * a developer win. StartLevel clears before it builds, and ClearLevel leaves active false, which
 * stops UpdateF, Draw and both developer actions. SaveProgress takes the money from the panel, so
 * it has to run before ClearLevel deletes that panel. GetLevelManager hands out one shared object
 * and hooks it up for the data services.
 */
#include "game/bar/LevelManager.h"

#include <algorithm>
#include <string>

#include "framework/base/FormatString.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Graphics.h"
#include "game/bar/CInfoPanel.h"
#include "game/effects/EffectManager.h"
#include "game/services/GameAppFace.h"
#include "game/services/GameParams.h"
#include "game/services/LevelInPlay.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceId.h"

namespace {
constexpr int kLevelsPerEpisode = 7;
constexpr int kEpisodes = 5;
}  // namespace

LevelManager::~LevelManager() { delete infoPanel; }

LevelManager& LevelManager::operator=(LevelManager&& other) noexcept {
  // Without this check a self-assignment would delete the panel and end with none.
  if (this == &other) return *this;
  delete infoPanel;
  episode = other.episode;
  level = other.level;
  active = other.active;
  goalResult = other.goalResult;
  infoPanel = other.infoPanel;
  // The source gives the panel up, so only one destructor deletes it.
  other.infoPanel = nullptr;
  developerMode = other.developerMode;
  money = other.money;
  levelState = other.levelState;
  return *this;
}

void LevelManager::StartLevel(int levelNumber, int episodeNumber) {
  // Must come first: it deletes the previous panel before the pointer is overwritten below, and it
  // resets active and levelState, which are set again at the end.
  ClearLevel();
  level = levelNumber;
  episode = episodeNumber;
  goalResult = 0;
  money = 0;
  infoPanel = new CInfoPanel();
  infoPanel->Setup();
  active = true;
  levelState = LEVEL_RUNNING;
}

void LevelManager::ClearLevel() {
  delete infoPanel;
  infoPanel = nullptr;
  GetEffectManager().RemoveAll();
  active = false;
  levelState = LEVEL_NONE;
}

void LevelManager::Update() {}

void LevelManager::UpdateF(float dt) {
  if (active && infoPanel) infoPanel->UpdateF(dt);
}

void LevelManager::Draw(Vireo::Graphics* g) {
  if (!active || !g) return;
  // The episode's background: only episodes 1 to 5 have one.
  if (episode >= 1 && episode <= kEpisodes) {
    // The number is padded to two digits, so episode 3 looks up IMAGE_EPISODE_BG_03.
    const int id = GetIdByStringId(Vireo::FormatString("IMAGE_EPISODE_BG_%.2d", episode).c_str());
    if (auto* background = static_cast<Vireo::Image*>(GetResourceById(id))) g->DrawImage(background, 0, 0);
  }
  if (!FONT_HEADER) return;
  const GameParams& params = GetParams();
  const Vireo::Point& at = params.GetPoint(962);
  // This rectangle holds a colour: x, y, width and height are red, green, blue and alpha.
  const Vireo::Rect& c = params.GetRect(962);
  g->SetFont(FONT_HEADER);
  g->SetColor(Vireo::Color(c.x, c.y, c.width, c.height));
  g->WriteString(params.GetString(960) + L" " + std::to_wstring(episode) + L"-" + std::to_wstring(level), at.x, at.y,
                 -1, -1);
}

bool LevelManager::SaveProgress(int reachedLevel, int reachedEpisode) {
  ProfileManager& profiles = GetProfileManager();
  if (profiles.profiles.empty()) return false;
  if (infoPanel) money = infoPanel->mMoney;
  PlayerProfile& profile = profiles.GetCurrentProfile();
  profile.level = reachedLevel;
  profile.episode = reachedEpisode;
  profile.money = money;
  return profiles.SaveProfiles();
}

bool LevelManager::DeveloperWin(GameAppFace* app) {
  if (!active || !app) return false;
  // The level after this one; the progress stops at the last level.
  int nextLevel = level + 1;
  int nextEpisode = episode;
  // Winning level 7 of episode 2 leads to level 1 of episode 3; winning level 7 of episode 5 stays
  // there.
  if (nextLevel > kLevelsPerEpisode) {
    nextLevel = 1;
    ++nextEpisode;
  }
  if (nextEpisode > kEpisodes) {
    nextLevel = kLevelsPerEpisode;
    nextEpisode = kEpisodes;
  }
  // A level played again from the map's developer buttons must not take the
  // profile's progress back.
  ProfileManager& profiles = GetProfileManager();
  if (!profiles.profiles.empty()) {
    const PlayerProfile& profile = profiles.GetCurrentProfile();
    // Both positions are compared as one running level number: a profile at episode 3, level 2
    // counts 16 and beats a next level of episode 2, level 4, which counts 11.
    if ((profile.episode - 1) * kLevelsPerEpisode + profile.level > (nextEpisode - 1) * kLevelsPerEpisode + nextLevel) {
      nextLevel = profile.level;
      nextEpisode = profile.episode;
    }
  }
  goalResult = 1;
  SaveProgress(nextLevel, nextEpisode);
  app->CloseBoard(8, true);
  return true;
}

bool LevelManager::DeveloperLose(GameAppFace* app) {
  if (!active || !app) return false;
  goalResult = 0;
  // The level stops under the restart question, which offers it again or
  // the main menu.
  app->OpenRestartDialog();
  return true;
}

LevelManager& GetLevelManager() {
  // Being static, the object can be read by the hook below without a capture.
  static LevelManager manager;
  // The data services below read the level being played through their hook.
  static const bool installed = (SetLevelInPlaySource([] { return LevelInPlay{manager.episode, manager.level}; }), true);
  (void)installed;
  return manager;
}
