/*
 * Asks a yes/no question and delivers the answer by one of several routes. With a board, a no is
 * written to it at once, while a yes only sets mAnswer and UpdateF darkens the screen before the
 * board hears of it. Without a board, the answer goes into the pending action of dialog 5. A yes
 * can also shut the application down, whichever route it took.
 */
#include "game/dialogs/SureDialog.h"

#include <cmath>

#include "framework/app/VireoAppBase.h"
#include "framework/graphics/Graphics.h"
#include "game/bar/LevelManager.h"
#include "game/board/Board.h"
#include "game/minigames/MG1Manager.h"
#include "game/minigames/MG2Manager.h"
#include "game/services/GameAppFace.h"
#include "game/services/GameParams.h"

namespace {
constexpr int kYesLabel = 29;      // string
constexpr int kNoLabel = 23;       // string
constexpr int kQuitQuestion = 34;  // string
constexpr int kPendingDialog = 5;  // the dialog that hears the answer without a play widget
constexpr float kBlackSpeed = 8.0f;

// The black fade's step: 8 x t truncated, held to a range that cannot overflow.
int BlackStep(float t) {
  const double step = std::trunc(static_cast<double>(t) * kBlackSpeed);
  // The negated test also catches a NaN, which would fail a plain comparison with zero. A t of 0.5
  // gives a step of 4, while 0.1 gives 0.8 and so a step of 0.
  if (!(step > 0.0)) return 0;
  return step > 256.0 ? 256 : static_cast<int>(step);
}

void AnswerPendingDialog(int answer) {
  if (!Vireo::gAppBase) return;
  // If dialog 5 is not open, the cast gives null and the answer is dropped.
  if (auto* open = dynamic_cast<GameDialog*>(Vireo::gAppBase->GetDialog(kPendingDialog))) open->mPendingAction = answer;
}
}  // namespace

// The question is kept in mText, because ButtonDepress compares it with string 34 to recognise the
// quit question; that wording alone decides the match.
SureDialog::SureDialog(const std::wstring& header, const std::wstring& text)
    : QuestionDialog(kDialogId, header, L"", GetParams().GetString(kYesLabel), GetParams().GetString(kNoLabel)),
      mText(text) {}

void SureDialog::ButtonDepress(int id) {
  Dialog::ButtonDepress(id);
  Board* board = GameBoard();
  if (id == YES_BUTTON_ID) {
    SetState(STATE_FADING_OUT);
    if (board)
      mAnswer = 1;
    else
      AnswerPendingDialog(1);
    SetButtonsDisabled(true);
    const bool playing = GetLevelManager().active || GetMG1Manager().mActive || GetMG2Manager().mActive;
    if (Vireo::gAppBase) {
      // A count of 1 means that this dialog is the only one open.
      if (playing && Vireo::gAppBase->GetDialogCount() == 1)
        Vireo::gAppBase->Shutdown();
      else if (mText == GetParams().GetString(kQuitQuestion))
        Vireo::gAppBase->Shutdown();
    }
  } else if (id == NO_BUTTON_ID) {
    SetState(STATE_FADING_OUT);
    if (board)
      board->mSureAnswer = 0;
    else
      AnswerPendingDialog(0);
    SetButtonsDisabled(true);
  }
  PlayClick();
}

void SureDialog::Close() {
  // A yes for the play widget waits for the in-game menu to remove it.
  if (mAnswer != 1) GameDialog::Close();
}

void SureDialog::UpdateF(float t) {
  FadeStates(t);
  if (mAnswer != 1) return;
  mBlackFade += BlackStep(t);
  // From 252 a step of 4 reaches 256, so the board gets its yes and the fade is held at 255, fully
  // black.
  if (mBlackFade > 255) {
    if (Board* board = GameBoard()) board->mSureAnswer = 1;
    mBlackFade = 255;
  }
}

void SureDialog::DrawTexts(Vireo::Graphics* g) {
  DrawMessage(g, mText, 13, -7);
  if (mAnswer == 1) {
    // The clip is lifted first, or the black would end at the clip's edge. Drawing is translated
    // to the dialog's place, so starting at minus that place reaches the screen's corner: for a
    // dialog at (200, 150) the rectangle begins at (-200, -150).
    g->ClearClipRect();
    g->SetColor(Vireo::Color(0, 0, 0, ClampAlpha(mBlackFade)));
    g->FillRect(-mX, -mY, 1024, 768);
  }
}
