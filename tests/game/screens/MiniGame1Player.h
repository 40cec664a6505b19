#pragma once
// A player of mini-game 1 in a whole run of the game, acting only through
// posted window messages from the application's updates (so that a run can
// be recorded as a demo): in the search, once the cloud lets clicks
// through, the mouse moves onto a visible pixel of the first requested
// object still to be found and clicks there a few updates later; the hint
// button is pressed once a game, when it stands ready at its place with a
// request open; in the finish a click now and then ends the game once the
// bottle (or the door) allows it. The player does nothing outside the
// mini-game's board.

#include <cmath>
#include <string>
#include <vector>

#include "framework/widgets/ButtonWidget.h"
#include "game/board/Board.h"
#include "game/minigames/CMG1DialogCloud.h"
#include "game/minigames/CMG1Ingredient.h"
#include "game/minigames/MG1Manager.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"
#include "tests/game/support/GameRunSupport.h"

namespace alembra::test {

class MiniGame1Player {
 public:
  explicit MiniGame1Player(GameRun& app) : mApp(app) {}

  // Updates between the mouse reaching a place and the click there, and
  // between one click and the next look.
  static constexpr int kLook = 4;
  static constexpr int kGap = 6;
  // Updates into the finish before the first click that tries to end it,
  // and between such clicks.
  static constexpr int kFinishWait = 150;
  static constexpr int kFinishGap = 50;

  int mObjectClicks = 0;  // clicks on requested objects, all games
  int mHintClicks = 0;    // presses of the hint button in this game
  int mFinishClicks = 0;

  // A new game: the hint may be pressed once again.
  void NewGame() { mHintClicks = 0; }

  // One update's share.
  void Step() {
    Board* board = mApp.mBoard;
    if (!board || board->mMode != Board::MODE_MG1 || board->mFading) {
      mPending = false;
      return;
    }
    MG1Manager& m = GetMG1Manager();
    const int now = mApp.mUpdateCount;
    if (m.mState != mLastState) {
      mLastState = m.mState;
      mStateSince = now;
    }
    if (mPending) {
      if (now < mClickAt) return;
      mPending = false;
      PostMessageA(mApp.mHWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(mAt.x, mAt.y));
      PostMessageA(mApp.mHWnd, WM_LBUTTONUP, 0, MAKELPARAM(mAt.x, mAt.y));
      mNextLook = now + (m.mState == 3 || m.mState == 4 ? kFinishGap : kGap);
      return;
    }
    if (now < mNextLook || !m.mActive) return;
    if (m.mState == 3 || m.mState == 4) {
      if (now < mStateSince + kFinishWait) return;
      // Beside the cauldron, clear of the board's buttons.
      ++mFinishClicks;
      Aim(Vireo::Point(300, 300), now);
      return;
    }
    if (m.mState != 1 || !m.mDialogCloud || !m.mDialogCloud->AllowsInput()) return;
    Vireo::ButtonWidget* hint = board->mMG1Button;
    if (mHintClicks == 0 && hint && hint->mVisible && !hint->mDisabled && board->IsMG1ButtonAtRest() &&
        m.mHintRecharge == 0.0f && HasOpenRequest(m)) {
      ++mHintClicks;
      Aim(Vireo::Point(hint->mX + hint->mWidth / 2, hint->mY + hint->mHeight / 2), now);
      return;
    }
    for (int s = 0; s < m.SlotCount(); ++s) {
      CMG1Ingredient* o = m.SlotObject(s);
      if (!Open(o)) continue;
      Vireo::Point at;
      if (!VisiblePixel(m, *o, &at)) continue;
      ++mObjectClicks;
      Aim(at, now);
      return;
    }
  }

 private:
  static bool Open(const CMG1Ingredient* o) {
    return o && o->mRequested && !o->mFound && o->mVisible && o->GetState() == CMG1Ingredient::STATE_WAITING;
  }
  static bool HasOpenRequest(const MG1Manager& m) {
    for (int s = 0; s < m.SlotCount(); ++s)
      if (Open(m.SlotObject(s))) return true;
    return false;
  }
  // The pixel of the object's picture nearest its middle that shows (its
  // own pixel, not under a mask) and that no other waiting object covers.
  static bool VisiblePixel(const MG1Manager& m, const CMG1Ingredient& o, Vireo::Point* at) {
    const int cx = o.mLeft + o.mWidth / 2, cy = o.mTop + o.mHeight / 2;
    int best = -1;
    for (int y = o.mTop; y < o.mTop + o.mHeight; ++y)
      for (int x = o.mLeft; x < o.mLeft + o.mWidth; ++x) {
        const int d = std::abs(x - cx) + std::abs(y - cy);
        if ((best >= 0 && d >= best) || !o.HitTest(x, y) || Covered(m, o, x, y)) continue;
        best = d;
        *at = Vireo::Point(x, y);
      }
    return best >= 0;
  }
  static bool Covered(const MG1Manager& m, const CMG1Ingredient& o, int x, int y) {
    for (int s = 0; s < m.SlotCount(); ++s) {
      const CMG1Ingredient* other = m.SlotObject(s);
      if (other && other != &o && other->mVisible && other->GetState() == CMG1Ingredient::STATE_WAITING &&
          other->HitTest(x, y))
        return true;
    }
    return false;
  }
  void Aim(Vireo::Point at, int now) {
    PostMessageA(mApp.mHWnd, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    mAt = at;
    mPending = true;
    mClickAt = now + kLook;
  }

  GameRun& mApp;
  bool mPending = false;
  Vireo::Point mAt;
  int mClickAt = 0;
  int mNextLook = 0;
  int mLastState = -1;
  int mStateSince = 0;
};

// What a replay compares besides the screen: the mini-game's state while
// its board is up ("board" becomes "board mg1 1").
inline std::string MiniGame1Detail(GameRun& app) {
  if (!app.mBoard || app.mBoard->mMode != Board::MODE_MG1) return "";
  return " mg1 " + std::to_string(GetMG1Manager().mState);
}

}  // namespace alembra::test
