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

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "framework/base/FormatString.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/DialogButton.h"
#include "game/board/Board.h"
#include "game/dialogs/NameDialog.h"
#include "game/minigames/CMG2Puzzle.h"
#include "game/minigames/CMG2Slice.h"
#include "game/minigames/CTextCloud.h"
#include "game/minigames/MG2Manager.h"
#include "game/screens/MainScreen.h"
#include "game/screens/MapScreen.h"
#include "game/screens/TitleScreen.h"
#include "game/services/GameParams.h"
#include "game/services/ProfileManager.h"
#include "platform/ddraw/DDrawPresenter.h"
#include "platform/win32/InputState.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Window.h"
#include "tests/game/support/GameRunSupport.h"
#include "tests/game/screens/MiniGame2Player.h"

namespace alembra::test {
namespace {

namespace fs = std::filesystem;

bool OnRealDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::string(driver) == "x11";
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
    const Vireo::Point pair = p.GetArrayElement<Vireo::Point>(335 + picture, 0);
    const int a = pair.x - 1, b = pair.y - 1;

    // Every picture's pieces start clear of the board's menu button, which
    // is drawn over them and would take their press.
    const Vireo::Widget* menu = app.mBoard->mMenuButton;
    ASSERT_NE(menu, nullptr);
    for (int other = 1; other <= 4; ++other)
      for (int k = 0; k < p.GetArrayElement<std::int32_t>(335, other - 1); ++k) {
        const Piece piece = PieceOf(other, k);
        ASSERT_NE(piece.image, nullptr) << other << " " << k;
        const bool apart =
            piece.start.x + piece.image->GetWidth() <= menu->mX || piece.start.x >= menu->mX + menu->mWidth ||
            piece.start.y + piece.image->GetHeight() <= menu->mY || piece.start.y >= menu->mY + menu->mHeight;
        EXPECT_TRUE(apart) << "picture " << other << ", piece " << k << " starts under the menu button";
      }

    Player player(app);
    app.mEachUpdate = [&] { player.RunOne(); };
    // A click ends the intro's phrase before its lifetime would.
    player.Wait(60);
    player.Click(Vireo::Point(512, 700));
    player.Then([&] { return mg2.mPhase == MG2Manager::PHASE_PLAY; });
    player.Wait(120);  // the pieces fade in
    ASSERT_TRUE(app.PumpUntil([&] { return player.Done(); }, 100000));
    ExpectWholeOnScreen(app.mBoard->mMenuButton, "the menu button");
    EXPECT_TRUE(app.Screenshot((ScreenshotFolder() / "mg2-1-reveal.png").string()));

    // A hint: a free piece glows, halfway through its glow.
    ASSERT_TRUE(app.PumpUntil([&] {
      for (const auto& s : mg2.mPuzzle->mSlices)
        if (s->mHintGlow) return true;
      return false;
    }));
    app.PumpUpdates(static_cast<int>(p.GetFloat(270) * 100 / 2));
    EXPECT_TRUE(app.Screenshot((ScreenshotFolder() / "mg2-hint.png").string()));

    GateMoments moments;
    moments.halfwayDrag = [&] { EXPECT_TRUE(app.Screenshot((ScreenshotFolder() / "mg2-2-dragged.png").string())); };
    // On a real display (full screen at a first start: the frame scaled and
    // letterboxed) the pointer is put where the script's drop is; the snap
    // moves it, and it stays on the same spot of the piece.
    const bool onDisplay = OnRealDisplay();
    moments.beforeRelease = [&](Vireo::Point at) {
      if (!onDisplay) return;
      DDrawPresentGeometry g;
      ASSERT_TRUE(DDrawGetPresentGeometry(app.mHWnd, &g));
      EXPECT_NE(g.targetWidth, g.surfaceWidth) << "the frame is not scaled";
      int x = at.x, y = at.y;
      ASSERT_TRUE(DDrawSurfaceToWindow(g, &x, &y));
      POINT screen{x, y};
      ASSERT_TRUE(ClientToScreen(app.mHWnd, &screen));
      SetCursorPos(screen.x, screen.y);
    };
    moments.placementFlash = [&](Vireo::Point spot) {
      EXPECT_TRUE(app.Screenshot((ScreenshotFolder() / "mg2-3-flash.png").string()));
      if (!onDisplay) return;
      POINT pointer{};
      ASSERT_TRUE(GetCursorPos(&pointer));
      ASSERT_TRUE(ScreenToClient(app.mHWnd, &pointer));
      int x = pointer.x, y = pointer.y;
      ASSERT_TRUE(DDrawMapMouse(app.mHWnd, &x, &y));
      EXPECT_EQ(x, spot.x);
      EXPECT_EQ(y, spot.y);
    };
    PlayTheGate(player, picture, moments);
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
