// Mini-game 2 number 1 (picture 1, the guide) played from the started game
// and recorded as a demo, replayed in a fresh process: the title, the menu's
// Play, the map's play, the intro's phrase, then every piece of the gate
// dragged to its place, one carried by two clicks, one dropped 20 pixels off
// and taken again, an interchangeable pair crossed, one let go outside the
// window; once solved a click in the show's first tenth, and a later one
// that ends it, back to the map. The replay shows the same screens and the
// same gate (phase, pieces moving, placed, solved) at the same update
// counts, and the same frames to the last. The left button's live state,
// which the script sets beside its messages, is never down in the replaying
// process: the drags it holds there come from the demo alone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/Buffer.h"
#include "framework/base/FormatString.h"
#include "framework/widgets/Widget.h"
#include "game/board/Board.h"
#include "game/minigames/CMG2Puzzle.h"
#include "game/minigames/CMG2Slice.h"
#include "game/minigames/MG2Manager.h"
#include "game/screens/MainScreen.h"
#include "game/screens/MapScreen.h"
#include "game/screens/TitleScreen.h"
#include "game/services/PlayerProfile.h"
#include "game/services/ProfilesFile.h"
#include "platform/win32/InputState.h"
#include "platform/win32/VirtualKeys.h"
#include "tests/game/support/DemoRunSupport.h"
#include "tests/game/screens/MiniGame2Player.h"

namespace alembra::test {
namespace {

namespace fs = std::filesystem;

// A saved player at the first level of episode 2, past the introduction:
// the map's play opens mini-game 2 number 1. Put in place before the game
// starts, so both runs begin from it.
void SaveProgress(int level, int episode) {
  PlayerProfile profile;
  profile.name = L"Gate";
  profile.level = level;
  profile.episode = episode;
  profile.introSeen = true;
  Vireo::Buffer buffer;
  ProfilesFile::Write(buffer, {profile}, 0);
  // In the test's own data home, where the game looks for its players.
  const fs::path path = fs::path(std::getenv("XDG_DATA_HOME")) / "BrinMoor" / "Alembra" / "Save" / "Profiles.dat";
  fs::create_directories(path.parent_path());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  const auto size = static_cast<std::size_t>(buffer.GetDataLen());
  EXPECT_EQ(std::fwrite(buffer.GetDataPtr(), 1, size, file), size);
  EXPECT_EQ(std::fclose(file), 0);
}

void ClickMiddle(GameRun& app, Vireo::Widget* w) {
  if (w) app.Click(w->mX + w->mWidth / 2, w->mY + w->mHeight / 2);
}

// The player's whole part, from the title to the map after the gate.
void Plan(Player& player, GameRun& app, bool* finished) {
  MG2Manager& mg2 = GetMG2Manager();
  player.Then([&app] { return app.mTitleScreen && app.mTitleScreen->mLoadingComplete; });
  player.Click(Vireo::Point(512, 384));
  player.Then([&app] { return app.mMainScreen != nullptr && app.GetDialogCount() == 0; });
  player.Wait(30);
  player.Then([&app] { return ClickMiddle(app, app.mMainScreen->Control(MainScreen::PLAY_BUTTON)), true; });
  player.Then([&app] { return app.mMapScreen != nullptr; });
  player.Wait(30);
  player.Then([&app] { return ClickMiddle(app, app.mMapScreen->ExitButton(MapScreen::kExitPlay)), true; });
  player.Then([&app, &mg2] { return app.mBoard != nullptr && mg2.mActive; });
  // The intro's phrase waits for a click; then the pieces fade in.
  player.Wait(60);
  player.Click(Vireo::Point(512, 700));
  player.Then([&mg2] { return mg2.mPhase == MG2Manager::PHASE_PLAY; });
  player.Wait(120);
  player.Then([&player, &app, &mg2, finished] {
    EXPECT_EQ(mg2.mNumber, 1);
    EXPECT_EQ(mg2.mPicture, 1);
    PlayTheGate(player, mg2.mPicture);
    // A click at once, within the show's first tenth, does nothing; a later
    // one ends it.
    player.Click(Vireo::Point(512, 700));
    player.Wait(3);
    player.Then([&mg2] {
      EXPECT_FALSE(mg2.mPuzzle->IsFinished());
      return true;
    });
    player.Wait(150);
    player.Click(Vireo::Point(512, 700));
    player.Then([&app] { return app.mMapScreen != nullptr; });
    player.Wait(60);
    player.Then([finished] { return *finished = true; });
    return true;
  });
}

// The gate as a line: phase, pieces placed, solved, finished, and each piece
// not at rest with its state and corner.
std::string GateState(GameRun& app) {
  MG2Manager& mg2 = GetMG2Manager();
  if (!app.mBoard || !mg2.mActive || !mg2.mPuzzle) return "-";
  const CMG2Puzzle& gate = *mg2.mPuzzle;
  int placed = 0;
  std::string moving;
  for (const auto& s : gate.mSlices) {
    placed += s->mPlaced ? 1 : 0;
    if (s->GetState() != CMG2Slice::STATE_RESTING)
      moving += Vireo::FormatString(" %d:%d@%d,%d", s->mPiece, s->GetState(), s->mLeft, s->mTop);
  }
  return Vireo::FormatString("phase %d placed %d solved %d finished %d", mg2.mPhase, placed, gate.IsSolved() ? 1 : 0,
                             gate.IsFinished() ? 1 : 0) +
         moving;
}

TEST(MiniGame2Demo, NumberOneRebuiltFromTheMapReplaysInAFreshProcessWithTheSameGateAndFrames) {
#ifdef VIREO_SANITIZED
  // Two whole runs drawn in software, several times slower under the
  // sanitizers: left to the plain build.
  GTEST_SKIP() << "two whole runs; not run in the sanitizer build";
#endif
  DemoRun run;
  run.name = "mg2";
  run.install = Install::Packed;
  run.prepare = [](const fs::path&) { SaveProgress(1, 2); };
  std::unique_ptr<Player> player;
  bool finished = false;
  run.script = [&](GameRun& app) {
    if (!player) {
      player = std::make_unique<Player>(app);
      Plan(*player, app, &finished);
    }
    player->RunOne();
  };
  run.done = [&](GameRun&) { return finished; };
  // Updates a piece was dragged, and of them those the live button was up
  // in: in the recording the button is held through every drag; in the
  // replay nobody holds it.
  int dragged = 0, draggedButtonUp = 0;
  run.watch = [&](GameRun& app) {
    MG2Manager& mg2 = GetMG2Manager();
    if (app.mBoard && mg2.mActive && mg2.mPuzzle)
      for (const auto& s : mg2.mPuzzle->mSlices)
        if (s->GetState() == CMG2Slice::STATE_DRAGGED) {
          ++dragged;
          if ((GetKeyState(VK_LBUTTON) & 0x8000) == 0) ++draggedButtonUp;
        }
    return GateState(app);
  };
  run.summary = [&](GameRun&) {
    return std::vector<std::string>{std::to_string(dragged), std::to_string(draggedButtonUp)};
  };
  const DemoRunResult result = RecordAndReplayInFreshProcess(run);
  win32::ClearKeyState();
  EXPECT_TRUE(finished);
  ExpectSameRun(result);
  // The gate was solved and ended in both, back on the map.
  ASSERT_FALSE(result.recorded.states.empty());
  EXPECT_NE(result.recorded.states.size(), 1u);
  bool solved = false;
  for (const auto& [update, state] : result.recorded.states)
    solved = solved || state.find("solved 1") != std::string::npos;
  EXPECT_TRUE(solved);
  ASSERT_FALSE(result.recorded.screens.empty());
  EXPECT_EQ(result.recorded.screens.back().second, "map");
  // The drags held in the replay by the demo's record of the button alone.
  ASSERT_EQ(result.recorded.summary.size(), 2u);
  ASSERT_EQ(result.replayed.summary.size(), 2u);
  EXPECT_GT(std::stoi(result.recorded.summary[0]), 100);
  EXPECT_EQ(result.recorded.summary[1], "0");
  EXPECT_EQ(result.replayed.summary[0], result.recorded.summary[0]);
  EXPECT_EQ(result.replayed.summary[1], result.replayed.summary[0]);
}

}  // namespace
}  // namespace alembra::test
