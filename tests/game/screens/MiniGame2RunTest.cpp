// Whole runs of mini-game 2 from the episode map, played by a script that
// knows only the parameter tables and the pieces' pictures: every piece is
// pressed on an opaque pixel at its start place and dragged to its place over
// more than int parameter 127 updates; one is carried by two clicks, one is
// dropped 20 pixels off (it flies home, rests half its size up and left and
// is taken again), an interchangeable pair is crossed, and one is let go
// outside the window (no button message: the piece drops at the next
// update). Once solved, a click within the show's first tenth does nothing
// and a later one ends it: the profile keeps the mini-game as done and the
// map comes back in mode 4. The script runs from the application's updates,
// so the run can be recorded as a demo. Screenshots of the reveal, a dragged
// piece, a placement flash and the solved gate are kept for a reader.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "framework/base/FormatString.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/DialogButton.h"
#include "game/app/GameParams.h"
#include "game/app/ProfileManager.h"
#include "game/app/ResourceId.h"
#include "game/bar/Board.h"
#include "game/bar/CTextCloud.h"
#include "game/minigames/CMG2Puzzle.h"
#include "game/minigames/CMG2Slice.h"
#include "game/minigames/MG2Manager.h"
#include "game/screens/MainScreen.h"
#include "game/screens/MapScreen.h"
#include "game/screens/NameDialog.h"
#include "game/screens/TitleScreen.h"
#include "platform/win32/InputState.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"
#include "tests/game/screens/GameRunSupport.h"

namespace alembra::test {
namespace {

namespace fs = std::filesystem;

// The player's steps, one a update: a step that answers false is run again
// at the next update.
class Player {
 public:
  explicit Player(GameRun& app) : mApp(app) {}
  using Step = std::function<bool()>;

  void Then(Step step) { mSteps.push_back(std::move(step)); }
  void Wait(int updates) {
    auto left = std::make_shared<int>(updates);
    Then([left] { return --*left <= 0; });
  }
  void Move(Vireo::Point p, bool held) {
    Then([=, this] {
      PostMessageA(mApp.mHWnd, WM_MOUSEMOVE, held ? MK_LBUTTON : 0, MAKELPARAM(p.x, p.y));
      return true;
    });
  }
  void Press(Vireo::Point p) {
    Then([=, this] {
      win32::SetKeyDown(VK_LBUTTON, true);
      PostMessageA(mApp.mHWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
      return true;
    });
  }
  // The release; outside the window there is no message, only the button.
  void Release(Vireo::Point p, bool outside = false) {
    Then([=, this] {
      win32::SetKeyDown(VK_LBUTTON, false);
      if (!outside) PostMessageA(mApp.mHWnd, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
      return true;
    });
  }
  void Click(Vireo::Point p) {
    Press(p);
    Release(p);
  }
  // Pressed at from, held and moved to to over the given updates, released.
  void Drag(Vireo::Point from, Vireo::Point to, int updates, bool outside = false) {
    Move(from, false);
    Press(from);
    for (int i = 1; i <= updates; ++i)
      Move(Vireo::Point(from.x + (to.x - from.x) * i / updates, from.y + (to.y - from.y) * i / updates), true);
    Move(to, true);
    Release(to, outside);
    Wait(2);
  }
  void RunOne() {
    if (!mSteps.empty() && mSteps.front()()) mSteps.pop_front();
  }
  bool Done() const { return mSteps.empty(); }

 private:
  GameRun& mApp;
  std::deque<Step> mSteps;
};

// What the script knows of a piece: its picture and where it starts and
// belongs, from the tables.
struct Piece {
  Vireo::MemoryImage* image;
  Vireo::Point start, place, grip;  // corners; grip: an opaque pixel inside
};

Piece PieceOf(int picture, int piece) {
  const GameParams& p = GetParams();
  Piece out{};
  out.image = dynamic_cast<Vireo::MemoryImage*>(static_cast<Vireo::Image*>(
      GetResourceById(GetIdByStringId(Vireo::FormatString("IMAGE_GATES%.2d_PART_%.2d", picture, piece + 1).c_str()))));
  out.start = p.GetArrayElement<Vireo::Point>(329 + picture, piece);
  out.place = p.GetArrayElement<Vireo::Point>(324 + picture, piece);
  if (!out.image) return out;
  // The opaque pixel nearest the middle.
  const int w = out.image->GetWidth(), h = out.image->GetHeight();
  const std::uint32_t* bits = out.image->GetBits();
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

Vireo::Point At(Vireo::Point corner, Vireo::Point grip, int dx = 0, int dy = 0) {
  return Vireo::Point(corner.x + grip.x + dx, corner.y + grip.y + dy);
}

// Into the map at the first level of an episode, whose mini-game 2 opens it.
bool EnterMiniGame(GameRun& app, int number) {
  if (!app.PumpUntil([&] { return app.mTitleScreen && app.mTitleScreen->mLoadingComplete; })) return false;
  app.Click(512, 384);
  if (!app.PumpUntil([&] { return app.mMainScreen != nullptr; })) return false;
  if (auto* name = dynamic_cast<NameDialog*>(app.GetDialog(3))) {
    app.PumpUpdates(30);
    app.Click(name->mCancelButton->mX + 5, name->mCancelButton->mY + 5);
    if (!app.PumpUntil([&] { return app.GetDialog(3) == nullptr; }, 200000)) return false;
  }
  PlayerProfile& profile = GetProfileManager().GetCurrentProfile();
  profile.level = 1;
  profile.episode = number + 1;
  profile.introSeen = true;
  if (!GetProfileManager().SaveProfiles()) return false;
  app.PumpUpdates(30);
  Vireo::Widget* map = app.mMainScreen->Control(MainScreen::PLAY_BUTTON);
  app.Click(map->mX + map->mWidth / 2, map->mY + map->mHeight / 2);
  if (!app.PumpUntil([&] { return app.mMapScreen != nullptr; })) return false;
  app.PumpUpdates(30);
  Vireo::Widget* play = app.mMapScreen->ExitButton(MapScreen::kExitPlay);
  app.Click(play->mX + play->mWidth / 2, play->mY + play->mHeight / 2);
  return app.PumpUntil([&] { return app.mBoard != nullptr && GetMG2Manager().mActive; });
}

TEST(MiniGame2Run, PictureFourRebuiltByDragsClicksAWrongDropACrossedPairAndARelease) {
  const fs::path start = fs::current_path();
  const fs::path folder = OutputFolder() / "mg2";
  CopySample(folder, Install::Loose);
  GetProfileManager().profiles.clear();
  {
    GameRun app(folder);
    ASSERT_TRUE(app.Begin());
    ASSERT_TRUE(EnterMiniGame(app, 2));
    MG2Manager& mg2 = GetMG2Manager();
    EXPECT_EQ(mg2.mNumber, 2);
    EXPECT_EQ(mg2.mPicture, 4);
    const int picture = 4;
    const GameParams& p = GetParams();
    const int n = p.GetArrayElement<std::int32_t>(335, picture - 1);
    ASSERT_EQ(static_cast<int>(mg2.mPuzzle->mSlices.size()), n);
    const int hold = p.GetInt(127) + 8;
    const Vireo::Point pair = p.GetArrayElement<Vireo::Point>(335 + picture, 0);
    const int a = pair.x - 1, b = pair.y - 1;
    const int carried = 0, wrong = 1, outside = 2;

    Player player(app);
    app.mEachUpdate = [&] { player.RunOne(); };
    // The intro's phrase waits for a click.
    player.Wait(60);
    player.Click(Vireo::Point(512, 700));
    player.Then([&] { return mg2.mPhase == MG2Manager::PHASE_PLAY; });
    player.Wait(120);  // the pieces fade in
    ASSERT_TRUE(app.PumpUntil([&] { return player.Done(); }, 100000));
    EXPECT_TRUE(app.Screenshot((ScreenshotFolder() / "mg2-1-reveal.png").string()));

    for (int k = 0; k < n; ++k) {
      const Piece piece = PieceOf(picture, k);
      ASSERT_NE(piece.image, nullptr) << k;
      const Vireo::Point from = At(piece.start, piece.grip);
      if (k == carried) {
        // Carried: a click takes it, the mouse moves it, a click drops it.
        player.Move(from, false);
        player.Click(from);
        for (int i = 1; i <= 10; ++i) {
          const Vireo::Point to = At(piece.place, piece.grip);
          player.Move(Vireo::Point(from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10), false);
        }
        player.Click(At(piece.place, piece.grip));
        player.Wait(2);
      } else if (k == wrong) {
        // 20 pixels off: it flies home and rests half its size up and left.
        player.Drag(from, At(piece.place, piece.grip, 20, 0), hold);
        // The steps run after this loop pass, so the piece they find is kept
        // in a cell they share, not in a local of the pass.
        const auto s = std::make_shared<CMG2Slice*>(nullptr);
        player.Then([&, k, s] {
          *s = mg2.mPuzzle->SliceOfPiece(k);
          return (*s)->GetState() == CMG2Slice::STATE_RESTING && !(*s)->mReturner;
        });
        const Vireo::Point half(piece.image->GetWidth() / 2, piece.image->GetHeight() / 2);
        const Vireo::Point home(piece.start.x - half.x, piece.start.y - half.y);
        player.Then([s, home] {
          EXPECT_FALSE((*s)->mPlaced);
          EXPECT_EQ((*s)->mLeft, home.x);
          EXPECT_EQ((*s)->mTop, home.y);
          return true;
        });
        player.Drag(At(home, piece.grip), At(piece.place, piece.grip), hold);
      } else if (k == a || k == b) {
        // The pair crossed: each goes into the other's place.
        const Piece other = PieceOf(picture, k == a ? b : a);
        player.Drag(from, At(other.place, piece.grip), hold);
      } else if (k == outside) {
        player.Drag(from, At(piece.place, piece.grip), hold, true);
      } else if (k == 4) {
        // Half way: a dragged piece with its shadows; then its placement's
        // flash, near its peak halfway through timer 13.
        const Vireo::Point to = At(piece.place, piece.grip);
        player.Move(from, false);
        player.Press(from);
        for (int i = 1; i <= hold; ++i) {
          player.Move(Vireo::Point(from.x + (to.x - from.x) * i / hold, from.y + (to.y - from.y) * i / hold), true);
          if (i == hold / 2)
            player.Then([&] { return app.Screenshot((ScreenshotFolder() / "mg2-2-dragged.png").string()) || true; });
        }
        player.Move(to, true);
        player.Release(to);
        player.Wait(static_cast<int>(p.GetFloat(271) * 100 / 2));
        player.Then([&] { return app.Screenshot((ScreenshotFolder() / "mg2-3-flash.png").string()) || true; });
      } else {
        player.Drag(from, At(piece.place, piece.grip), hold);
      }
    }
    player.Then([&] { return mg2.mPuzzle->IsSolved(); });
    const bool solved = app.PumpUntil([&] { return player.Done() || mg2.mPuzzle->IsSolved(); }, 3000000);
    std::string pieces;
    for (const auto& s : mg2.mPuzzle->mSlices)
      if (!s->mPlaced)
        pieces += Vireo::FormatString(" %d:state %d at %.0f,%.0f", s->mPiece, s->GetState(), s->mX, s->mY);
    for (const auto& s : mg2.mPuzzle->mSlices)
      if (s->mTimers.HasTimer(CMG2Slice::TIMER_FLASH)) pieces += Vireo::FormatString(" flash %d", s->mPiece);
    ASSERT_TRUE(solved) << "pieces not placed:" << pieces << "; update " << app.mUpdateCount << ", done "
                        << player.Done() << ", phase " << mg2.mPhase << ", solved " << mg2.mPuzzle->IsSolved();
    app.mEachUpdate = nullptr;

    CMG2Puzzle& gate = *mg2.mPuzzle;
    for (const auto& s : gate.mSlices) EXPECT_TRUE(s->mPlaced) << s->mPiece;
    EXPECT_TRUE(gate.IsPieceAt(a, gate.GetTargetOf(b).x, gate.GetTargetOf(b).y));
    EXPECT_TRUE(gate.IsPieceAt(b, gate.GetTargetOf(a).x, gate.GetTargetOf(a).y));
    ASSERT_TRUE(gate.IsSolved());
    // A click at once, within the show's first tenth, does nothing.
    app.Click(512, 700);
    app.PumpUpdates(3);
    EXPECT_FALSE(gate.IsFinished());
    app.PumpUpdates(150);
    EXPECT_TRUE(app.Screenshot((ScreenshotFolder() / "mg2-4-solved.png").string()));
    app.Click(512, 700);
    ASSERT_TRUE(app.PumpUntil([&] { return app.mMapScreen != nullptr; }, 200000));
    EXPECT_EQ(app.mMapScreen->mEntryMode, 4);
    EXPECT_FALSE(mg2.mActive);
    GetProfileManager().LoadProfiles(&app);
    EXPECT_TRUE(GetProfileManager().GetCurrentProfile().mg2Done[1]);
    EXPECT_FALSE(GetProfileManager().GetCurrentProfile().mg2Done[0]);
    app.Finish();
  }
  fs::current_path(start);
  win32::ResetMessageQueue();
  win32::ClearKeyState();
}

}  // namespace
}  // namespace alembra::test
