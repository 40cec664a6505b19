#include "game/bar/Board.h"

#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameParams.h"
#include "game/app/ResourceId.h"
#include "game/app/StatisticsLog.h"
#include "game/bar/LevelManager.h"
#include "game/minigames/MG1Manager.h"
#include "game/minigames/MG2Manager.h"

namespace {
// The developer code typed on the level screen.
constexpr char kDeveloperCode[] = "alembradev";
}  // namespace

Board::Board(GameApp* app) : StandInScreen(app, L"Board", &IMAGE_MAIN_BG) {
  mFadeCountdown = static_cast<float>(GetParams().GetInt(66));
  AddExit(kExitLevelWon, L"Level over (8)");
  AddExit(kExitMiniGame, L"Mini-game over (9)");
  AddExit(kExitMiniGame2, L"Mini-game 2 over (10)");
  AddExit(kExitFinalMiniGame, L"Final mini-game over (11)");
  AddExit(kExitMenu, L"Menu");
}

Board::~Board() = default;

void Board::Close() {
  TakeOff();
  GetLevelManager().ClearLevel();
  GetMG1Manager().Clear();
  GetMG2Manager().Clear();
}

void Board::DisableAllButtons() { SetButtonsDisabled(true); }

// Keys other than letters leave the typed text alone. A wrong letter empties it and is not itself
// tried as a first letter; a letter typed after the complete code empties it too.
void Board::KeyDown(int key) {
  if (key < 'A' || key > 'Z') return;
  const char letter = static_cast<char>(key - 'A' + 'a');
  const std::size_t at = gBoardTypedCode.size();
  if (at < sizeof(kDeveloperCode) - 1 && kDeveloperCode[at] == letter)
    gBoardTypedCode += letter;
  else
    gBoardTypedCode.clear();
}

// With a dialog open the flag keeps its earlier value, and that value is returned.
bool Board::Pause() {
  if (mApp->GetDialogCount() == 0) mPaused = true;
  return mPaused;
}

bool Board::StartLevel(int mode, int a, int b) {
  if (mode < 0 || mode > 2) return false;
  mStartedMode = mode;
  mStartedA = a;
  mStartedB = b;
  // Only a bar level fills in the level manager; the mini-game modes are just recorded and logged.
  if (mode == 0) {
    LevelManager& level = GetLevelManager();
    level.level = a;
    level.episode = b;
    level.active = true;
  }
  GetStatisticsLog().LogLevelStart();
  return true;
}

void Board::DrawButtons(Vireo::Graphics*) {}

void Board::Update() {
  StandInScreen::Update();
  if (!mFading) return;
  mFadeCountdown -= 1.0f;
  if (mFadeCountdown <= 0.0f) {
    // Cleared before the call so that a later update cannot close the board twice. A countdown of
    // 3 closes it on the third update.
    mFading = false;
    mApp->CloseBoard(mPendingMode, true);
  }
}

void Board::Exit(int id) {
  if (id == kExitMenu)
    mApp->ReturnToMainScreen();
  else
    mApp->CloseBoard(id, false);
}
