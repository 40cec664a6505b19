#include "game/screens/MapScreen.h"

#include "game/app/GameApp.h"
#include "game/app/ResourceId.h"

namespace {
constexpr char kDeveloperCode[] = "alembradev";
}  // namespace

MapScreen::MapScreen(GameApp* app) : StandInScreen(app, L"Episode map", &IMAGE_MAP_BG) {
  AddExit(kExitPlay, L"Play");
  AddExit(kExitBack, L"Back to the menu");
  AddExit(kExitReplay, L"Selected level");
  AddExit(kExitMiniGame1, L"Mini-game 1");
  AddExit(kExitMiniGame2, L"Mini-game 2");
  AddExit(kExitFinal, L"Final mini-game");
  AddExit(kExitRebuild, L"Rebuild the map");
}

void MapScreen::Setup(int level, int episode, int entryMode) {
  mLevel = level;
  mEpisode = episode;
  mEntryMode = entryMode;
}

void MapScreen::Close() { TakeOff(); }

void MapScreen::KeyDown(int key) {
  if (key < 'A' || key > 'Z') return;
  const char letter = static_cast<char>(key - 'A' + 'a');
  const std::size_t at = gMapScreenTypedCode.size();
  if (at < sizeof(kDeveloperCode) - 1 && kDeveloperCode[at] == letter)
    gMapScreenTypedCode += letter;
  else
    gMapScreenTypedCode.clear();
}

void MapScreen::Update() {
  StandInScreen::Update();
  if (!mFading) return;
  if (--mFadeLength <= 0) {
    mFading = false;
    mApp->CloseMapScreen(mPendingAction, true);
  }
}

void MapScreen::Exit(int id) {
  if (mFading) return;
  if (id == kExitReplay) {
    // The developer's level pick also chooses the selected level.
    mApp->mSelectedLevel = mLevel;
    mApp->mSelectedEpisode = mEpisode;
  }
  mApp->CloseMapScreen(id, false);
}
