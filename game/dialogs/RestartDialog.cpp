/*
 * Asks whether to play the level again or go back to the main screen. Either answer starts the
 * fade-out, disables the buttons and acts at once, so the fade driven by UpdateF runs over a level
 * or screen that has already changed.
 */
#include "game/dialogs/RestartDialog.h"

#include "framework/app/VireoAppBase.h"
#include "framework/audio/MusicInterface.h"
#include "game/bar/CInfoPanel.h"
#include "game/bar/LevelManager.h"
#include "game/board/Board.h"
#include "game/services/GameAppFace.h"
#include "game/services/GameParams.h"

namespace {
constexpr int kRestartLabel = 27;  // string
constexpr int kMenuLabel = 26;     // string
constexpr int kMessage = 19;       // string
}  // namespace

RestartDialog::RestartDialog(const std::wstring& header, const std::wstring& text)
    : QuestionDialog(kDialogId, header, text, GetParams().GetString(kRestartLabel), GetParams().GetString(kMenuLabel)) {
}

void RestartDialog::UpdateF(float t) {
  FadeStates(t);
  CInfoPanel* panel = GetLevelManager().infoPanel;
  // The panel is stepped from here only until it reports its animation done.
  if (panel && !panel->mAnimationDone) panel->UpdateF(t);
}

void RestartDialog::ButtonDepress(int id) {
  Dialog::ButtonDepress(id);
  GameAppFace* app = Game();
  if (id == RESTART_BUTTON_ID) {
    SetState(STATE_FADING_OUT);
    SetButtonsDisabled(true);
    LevelManager& level = GetLevelManager();
    // Both numbers are copied before ClearLevel runs, so that StartLevel gets the level just
    // played whatever the clearing does to these fields.
    const int episode = level.episode, number = level.level;
    level.ClearLevel();
    level.goalResult = 0;
    if (Board* board = GameBoard()) board->StartLevel(0, number, episode);
    // Comes after StartLevel, so the goods are chosen with the restarted level in place; without a
    // board it still runs.
    level.ChooseTraderGoods();
    if (app && app->mMusicInterface) app->mMusicInterface->StopAllMusic();
  } else if (id == MENU_BUTTON_ID) {
    SetState(STATE_FADING_OUT);
    SetButtonsDisabled(true);
    if (app) app->ReturnToMainScreen();
  }
  PlayClick();
}

bool RestartDialog::ShowsBox() { return GetLevelManager().active; }

void RestartDialog::DrawTexts(Vireo::Graphics* g) { DrawMessage(g, GetParams().GetString(kMessage), 18, -5); }
