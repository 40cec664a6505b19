/*
 * Runs the menu as a small state machine: a press only records an action and starts the fade-out,
 * and UpdateF carries the action out once the fade has ended. Restart and main menu open a
 * confirmation, whose answer comes back through the board's mSureAnswer: 1 for yes, 0 for no, -1
 * while there is none. Update polls that answer and uses mLastPressed to tell which question it
 * belongs to. While another dialog is up the menu waits in the hidden state and fades in when the
 * dialog count is back to 1.
 */
#include "game/dialogs/MenuDialog.h"

#include "framework/app/VireoAppBase.h"
#include "framework/audio/MusicInterface.h"
#include "framework/directx/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/ButtonWidget.h"
#include "game/bar/LevelManager.h"
#include "game/board/Board.h"
#include "game/dialogs/DemoDialog.h"
#include "game/dialogs/SureDialog.h"
#include "game/minigames/MG1Manager.h"
#include "game/minigames/MG2Manager.h"
#include "game/services/AudioManager.h"
#include "game/services/GameAppFace.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"

namespace {
// Offsets from the dialog's corner, in pairs: button 2 reads elements 4 and 5.
constexpr int kButtonPlaces = 31;             // int array: x, y of the four buttons
// Indexed by button id, so the order has to follow ButtonId.
constexpr int kLabels[4] = {28, 25, 27, 26};  // strings: resume, options, restart, main menu
constexpr int kRestartQuestion = 20;          // string
constexpr int kMainMenuQuestion = 16;         // string
constexpr int kTitle = 50;                    // string
constexpr int kTitlePlace = 62;               // point
// The rect's x, y and width serve as red, green and blue; its height is not read.
constexpr int kTitleColour = 30;              // rect used as a colour
constexpr int kTitleWidth = 170;
constexpr int kMiniGameTrack = 7;
constexpr double kMiniGameFade = 0.03;

Vireo::VireoAppBase* App() { return Vireo::gAppBase; }
// Without an app the count is 0, so the tests for exactly 1 fail and no confirmation is opened.
int DialogCount() { return App() ? App()->GetDialogCount() : 0; }
}  // namespace

MenuDialog::MenuDialog(const std::wstring& header, const std::wstring& text)
    : GameDialog(IMAGE_DIALOG_BOX, kDialogId, header, text) {
  // The id is at once the label's index, the button's place in Buttons() that LayOut relies on,
  // and the action a press records.
  for (int id = 0; id < 4; ++id) AddPushButton(id, GetParams().GetString(kLabels[id]));
  if (IMAGE_MAIN_BTN_NORMAL_SHORT)
    mButtonCopy->Create(IMAGE_MAIN_BTN_NORMAL_SHORT->GetWidth(), IMAGE_MAIN_BTN_NORMAL_SHORT->GetHeight());
}

void MenuDialog::LayOut() {
  const GameParams& params = GetParams();
  Vireo::Image* face = IMAGE_MAIN_BTN_NORMAL_SHORT;
  const int w = face ? face->GetWidth() : 0, h = face ? face->GetHeight() : 0;
  for (int i = 0; i < 4; ++i)
    Buttons()[i]->Resize(mX + params.GetArrayElement<int>(kButtonPlaces, 2 * i),
                         mY + params.GetArrayElement<int>(kButtonPlaces, 2 * i + 1), w, h);
}

void MenuDialog::ButtonDepress(int id) {
  Dialog::ButtonDepress(id);
  mLastPressed = id;
  if (id >= ACTION_RESUME && id <= ACTION_MAIN_MENU) {
    mPendingAction = id;
    // The old answer is wiped before the question is asked. Update starts polling as soon as
    // mLastPressed is set, so a 1 left from an earlier question would restart or leave without
    // asking.
    if (id == ACTION_RESTART || id == ACTION_MAIN_MENU)
      if (Board* board = GameBoard()) board->mSureAnswer = -1;
    // Keeps a second press from replacing the pending action during the fade.
    SetButtonsDisabled(true);
    SetState(STATE_FADING_OUT);
  }
  PlayClick();
}

void MenuDialog::SetAlpha(int a) {
  a = ClampAlpha(a);
  if (IMAGE_MAIN_BTN_NORMAL_SHORT && mButtonCopy->GetWidth() > 0) {
    // The copy is emptied first; otherwise each translucent drawing would pile up on the one
    // before and the button would not fade.
    mButtonCopy->Clear();
    std::unique_ptr<Vireo::Graphics> g(mButtonCopy->GetGraphics());
    g->SetColorizeImages(true);
    g->SetColor(Vireo::Color(255, 255, 255, a));
    g->DrawImage(IMAGE_MAIN_BTN_NORMAL_SHORT, 0, 0);
    mButtonCopy->BitsChanged();
  }
  for (Vireo::ButtonWidget* b : Buttons()) FadeButton(b, mButtonCopy.get(), a);
}

void MenuDialog::UpdateF(float t) {
  const GameParams& params = GetParams();
  switch (mState) {
    case STATE_FADING_IN:
      // Ends short of 255, so that arriving in state 1 enables the buttons.
      if (FadeIn(t, 254)) SetState(STATE_SHOWN);
      break;
    case STATE_SHOWN:
      if (HoldAlpha(255)) SetButtonsDisabled(false);
      break;
    case STATE_FADING_OUT:
      // Until the fade has ended the pending action stays untouched.
      if (!FadeOut(t)) break;
      if (mPendingAction == ACTION_RESUME) {
        SetState(STATE_CLOSING);
        mPendingAction = ACTION_NONE;
      } else if (mPendingAction == ACTION_OPTIONS) {
        Open(new DemoDialog(L"", L""), IMAGE_DIALOG_BOX);
        // Hidden, not closed: the menu stays in the dialog list and returns from STATE_HIDDEN once
        // it is alone.
        SetState(STATE_HIDDEN);
        mPendingAction = ACTION_NONE;
      } else if ((mPendingAction == ACTION_RESTART || mPendingAction == ACTION_MAIN_MENU) && DialogCount() == 1) {
        // Reached only while the menu is the sole dialog. Otherwise the state and the pending
        // action stay as they are, and a later call tries again.
        auto* sure = new SureDialog(
            L"", params.GetString(mPendingAction == ACTION_RESTART ? kRestartQuestion : kMainMenuQuestion));
        Open(sure, IMAGE_DIALOG_BOX_RESTART);
        mConfirmation = sure;
        SetState(STATE_HIDDEN);
        mPendingAction = ACTION_NONE;
      }
      break;
    case STATE_CLOSING:
      RemoveWithConfirmation();
      if (GameAppFace* app = Game()) app->FocusBoard();
      break;
    case STATE_HIDDEN:
      HoldAlpha(0);
      // A count of 1 means that only the menu itself is left.
      if (DialogCount() == 1) {
        mConfirmation = nullptr;  // whatever it opened has gone
        SetState(STATE_FADING_IN);
      }
      break;
    default: break;
  }
}

void MenuDialog::RemoveWithConfirmation() {
  Vireo::VireoAppBase* app = App();
  if (!app) return;
  // Compared as an address only: a confirmation answered No has removed
  // itself, and another dialog 3 (a quit question) may be open by now.
  const bool confirmationOpen = mConfirmation && app->GetDialog(SureDialog::kDialogId) == mConfirmation;
  mConfirmation = nullptr;
  // The comparison was made beforehand and kept in a local, so no field of this menu is read once
  // it has been handed to KillDialog.
  app->KillDialog(this);
  if (confirmationOpen) app->KillDialog(SureDialog::kDialogId);
}

// Starts again whichever is active, looking at the level first, then the two mini-games. It works
// through the board, the managers and the app and reads no field of the menu, which Update has
// already had removed by then.
void MenuDialog::RestartConfirmed() {
  Board* board = GameBoard();
  GameAppFace* app = Game();
  LevelManager& level = GetLevelManager();
  MG1Manager& mg1 = GetMG1Manager();
  MG2Manager& mg2 = GetMG2Manager();
  if (level.active) {
    // Copied before ClearLevel, so that the restart does not depend on what clearing leaves in
    // these fields.
    const int episode = level.episode, number = level.level;
    level.ClearLevel();
    level.goalResult = 0;
    if (board) board->StartLevel(0, number, episode);
    if (board && number == 1 && episode == 1) board->HideStartButton();
    level.ChooseTraderGoods();
    if (app && app->mMusicInterface) app->mMusicInterface->StopAllMusic();
  } else if (mg1.mActive) {
    const int number = mg1.mNumber;
    mg1.Clear();
    mg1.mCompleted = false;
    if (board) {
      board->Reset();
      // The first argument picks the kind of play: 0 a level, 1 and 2 the mini-games. A mini-game
      // passes -1 where a level passes its number, and its own number where a level passes the
      // episode.
      board->StartLevel(1, -1, number);
      if (board->mMG1Button) board->mMG1Button->SetVisible(false);
    }
    GetAudioManager().FadeOutMusic();
    GetAudioManager().PlayMusic(kMiniGameTrack, kMiniGameFade);
  } else if (mg2.mActive) {
    const int number = mg2.mNumber;
    mg2.Clear();
    if (board) {
      board->Reset();
      board->StartLevel(2, -1, number);
    }
    GetAudioManager().FadeOutMusic();
    GetAudioManager().PlayMusic(kMiniGameTrack, kMiniGameFade);
  }
}

void MenuDialog::Update() {
  GameDialog::Update();
  Board* board = GameBoard();
  // Without a board the answer counts as -1, and nothing below happens.
  const int answer = board ? board->mSureAnswer : -1;
  if (mLastPressed == RESTART_BUTTON_ID) {
    if (answer == 1) {
      RemoveWithConfirmation();
      RestartConfirmed();
    } else if (answer == 0) {
      // Runs at each update while the answer reads 0. It does not undo the disabling done by a new
      // press, because restart and main menu reset the answer to -1 and the other two buttons
      // change mLastPressed.
      SetButtonsDisabled(false);
    }
  } else if (mLastPressed == MAIN_MENU_BUTTON_ID) {
    if (answer == 1) {
      if (GetMG1Manager().mActive)
        GetMG1Manager().mCompleted = false;
      else if (GetLevelManager().active)
        GetLevelManager().goalResult = 0;
      if (GameAppFace* app = Game()) app->ReturnToMainScreen();
      RemoveWithConfirmation();
    } else if (answer == 0) {
      SetButtonsDisabled(false);
    }
  }
}

bool MenuDialog::ShowsBox() { return GetLevelManager().active || GetMG1Manager().mActive || GetMG2Manager().mActive; }

void MenuDialog::Draw(Vireo::Graphics* g) {
  g->SetColorizeImages(true);
  mAlpha = ClampAlpha(mAlpha);
  g->SetColor(Vireo::Color(255, 255, 255, mAlpha));
  // Outside a level or mini-game the box and its buttons are skipped, but the texts are still
  // drawn.
  if (ShowsBox()) Dialog::Draw(g);
  DrawTexts(g);
  g->SetColorizeImages(false);
}

void MenuDialog::DrawTexts(Vireo::Graphics* g) {
  const GameParams& params = GetParams();
  const Vireo::Rect& c = params.GetRect(kTitleColour);
  g->SetFont(FONT_HEADER);
  g->SetColor(Vireo::Color(ClampAlpha(c.x), ClampAlpha(c.y), ClampAlpha(c.width), mAlpha));
  const Vireo::Point& title = params.GetPoint(kTitlePlace);
  g->WriteWordWrapped(Vireo::Rect(title.x, title.y, kTitleWidth, 0), params.GetString(kTitle), -1, 0);
  Board* board = GameBoard();
  if (mLastPressed == MAIN_MENU_BUTTON_ID && board && board->mSureAnswer == 1) {
    g->ClearClipRect();
    g->SetColor(Vireo::Color(0, 0, 0, 255));
    // After a yes to the main menu, black covers the 1024 by 768 screen. Drawing is relative to
    // the dialog, so a menu at 262, 134 starts the fill at -262, -134, which is the screen's
    // corner; the clip has to be cleared first or it would cut the fill.
    g->FillRect(-mX, -mY, 1024, 768);
  }
}
