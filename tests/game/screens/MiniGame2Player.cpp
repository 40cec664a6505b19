/*
 * Builds scripted mouse input as a queue of small steps and, from it, a full solution of the gate
 * puzzle. Queuing does nothing by itself: RunOne must be called repeatedly, and it tries the front
 * step once per call. PlayTheGate reads each piece's picture, start and place through PieceOf
 * while queuing, but looks up the live slices only when steps run. Presses and releases also set
 * the process-wide key state, so they must stay paired.
 */
#include "tests/game/screens/MiniGame2Player.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "framework/base/FormatString.h"
#include "framework/graphics/MemoryImage.h"
#include "game/minigames/CMG2Puzzle.h"
#include "game/minigames/CMG2Slice.h"
#include "game/minigames/MG2Manager.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"
#include "platform/win32/InputState.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"

namespace alembra::test {

// The countdown is shared because the step is called again until it returns true. Wait(3) takes
// three calls; zero or less still takes one.
void Player::Wait(int updates) {
  auto left = std::make_shared<int>(updates);
  Then([left] { return --*left <= 0; });
}

// The held flag travels only in the message, so true belongs between a Press and its Release,
// which set the live key state.
void Player::Move(Vireo::Point p, bool held) {
  Then([=, this] {
    PostMessageA(mApp.mHWnd, WM_MOUSEMOVE, held ? MK_LBUTTON : 0, MAKELPARAM(p.x, p.y));
    return true;
  });
}

void Player::Press(Vireo::Point p) {
  Then([=, this] {
    win32::SetKeyDown(VK_LBUTTON, true);
    PostMessageA(mApp.mHWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    return true;
  });
}

// With outside set, no button-up message is posted and only the live key state shows the release.
void Player::Release(Vireo::Point p, bool outside) {
  Then([=, this] {
    win32::SetKeyDown(VK_LBUTTON, false);
    if (!outside) PostMessageA(mApp.mHWnd, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    return true;
  });
}

void Player::Click(Vireo::Point p) {
  Press(p);
  Release(p);
}

void Player::Drag(Vireo::Point from, Vireo::Point to, int updates, bool outside) {
  Move(from, false);
  Press(from);
  // Multiplying before dividing makes the last point exactly the target: from 100 to 200 in 8
  // moves gives 112, 125, up to 200.
  for (int i = 1; i <= updates; ++i)
    Move(Vireo::Point(from.x + (to.x - from.x) * i / updates, from.y + (to.y - from.y) * i / updates), true);
  Move(to, true);
  Release(to, outside);
  Wait(2);
}

// A step returning false stays in front and is retried on the next call, holding back all steps
// behind it.
void Player::RunOne() {
  if (!mSteps.empty() && mSteps.front()()) mSteps.pop_front();
}

Piece PieceOf(int picture, int piece) {
  const GameParams& p = GetParams();
  Piece out;
  // Pieces count from 0 but picture names from 1: picture 1, piece 0 is IMAGE_GATES01_PART_01.
  out.image = dynamic_cast<Vireo::MemoryImage*>(static_cast<Vireo::Image*>(
      GetResourceById(GetIdByStringId(Vireo::FormatString("IMAGE_GATES%.2d_PART_%.2d", picture, piece + 1).c_str()))));
  out.start = p.GetArrayElement<Vireo::Point>(329 + picture, piece);
  out.place = p.GetArrayElement<Vireo::Point>(324 + picture, piece);
  if (!out.image) return out;
  const int w = out.image->GetWidth(), h = out.image->GetHeight();
  const std::uint32_t* bits = out.image->GetBits();
  // Finds the fully opaque pixel nearest the middle, by horizontal plus vertical distance; on a
  // tie the first in row order wins.
  int best = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if ((bits[y * w + x] >> 24) != 0xFFu) continue;
      const int d = std::abs(x - w / 2) + std::abs(y - h / 2);
      if (best < 0 || d < best) {
        best = d;
        out.grip = Vireo::Point(x, y);
      }
    }
  return out;
}

namespace {

Vireo::Point At(Vireo::Point corner, Vireo::Point grip, int dx = 0, int dy = 0) {
  return Vireo::Point(corner.x + grip.x + dx, corner.y + grip.y + dy);
}

}  // namespace

void PlayTheGate(Player& player, int picture, const GateMoments& moments) {
  const GameParams& p = GetParams();
  MG2Manager& mg2 = GetMG2Manager();
  const int n = p.GetArrayElement<std::int32_t>(335, picture - 1);
  const int hold = p.GetInt(127) + 8;
  // The pair is stored as piece numbers counted from 1, hence the subtraction.
  const Vireo::Point pair = p.GetArrayElement<Vireo::Point>(335 + picture, 0);
  const int a = pair.x - 1, b = pair.y - 1;
  // Branch order matters: pieces 0 and 1 keep their roles even if paired, while the pair takes
  // precedence over 2 and 4.
  constexpr int kCarried = 0, kWrong = 1, kOutside = 2, kWatched = 4;
  for (int k = 0; k < n; ++k) {
    const Piece piece = PieceOf(picture, k);
    if (!piece.image) {
      ADD_FAILURE() << "piece " << k << " has no picture";
      continue;
    }
    const Vireo::Point from = At(piece.start, piece.grip);
    const Vireo::Point to = At(piece.place, piece.grip);
    if (k == kCarried) {
      // Carried: a click takes it, the mouse moves it, a click drops it.
      player.Move(from, false);
      player.Click(from);
      for (int i = 1; i <= 10; ++i)
        player.Move(Vireo::Point(from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10), false);
      player.Click(to);
      player.Wait(2);
    } else if (k == kWrong) {
      // 20 pixels off: it flies home and rests half its size up and left.
      player.Drag(from, At(piece.place, piece.grip, 20, 0), hold);
      // The steps run later, so the piece they find is kept in a cell they
      // share.
      const auto s = std::make_shared<CMG2Slice*>(nullptr);
      player.Then([&mg2, k, s] {
        *s = mg2.mPuzzle->SliceOfPiece(k);
        return (*s)->GetState() == CMG2Slice::STATE_RESTING && !(*s)->mReturner;
      });
      // For a 60 by 40 picture starting at (300, 200), home is (270, 180), so the second drag must
      // grip from there.
      const Vireo::Point home(piece.start.x - piece.image->GetWidth() / 2,
                              piece.start.y - piece.image->GetHeight() / 2);
      player.Then([s, home] {
        EXPECT_FALSE((*s)->mPlaced);
        EXPECT_EQ((*s)->mLeft, home.x);
        EXPECT_EQ((*s)->mTop, home.y);
        return true;
      });
      player.Drag(At(home, piece.grip), to, hold);
    } else if (k == a || k == b) {
      // The pair crossed: each goes into the other's place.
      const Piece other = PieceOf(picture, k == a ? b : a);
      player.Drag(from, At(other.place, piece.grip), hold);
    } else if (k == kOutside) {
      player.Drag(from, to, hold, true);
    } else if (k == kWatched) {
      player.Move(from, false);
      player.Press(from);
      for (int i = 1; i <= hold; ++i) {
        player.Move(Vireo::Point(from.x + (to.x - from.x) * i / hold, from.y + (to.y - from.y) * i / hold), true);
        // Callbacks are copied into their steps, since moments may be gone when they run.
        if (i == hold / 2 && moments.halfwayDrag) player.Then([f = moments.halfwayDrag] { return f(), true; });
      }
      const Vireo::Point off = At(piece.place, piece.grip, 7, -5);
      player.Move(off, true);
      if (moments.beforeRelease) player.Then([f = moments.beforeRelease, off] { return f(off), true; });
      player.Release(off);
      // Near the flash's peak, halfway through timer 13.
      player.Wait(static_cast<int>(p.GetFloat(271) * 100 / 2));
      if (moments.placementFlash) player.Then([f = moments.placementFlash, to] { return f(to), true; });
    } else {
      player.Drag(from, to, hold);
    }
  }
  // Holds back later steps until the gate is solved.
  player.Then([&mg2] { return mg2.mPuzzle->IsSolved(); });
}

}  // namespace alembra::test
