// Bad-input runs of mini-game 2: the gate's, the pieces' and the scene's
// parameters drawn from 0, -1, 10^9, NaN or their sample values, their
// arrays emptied or cut short and their pictures left unbound at random,
// each seed a game of 1,000 updates with random clicks and drags: no crash,
// hang or read outside an array (the sanitizer build checks the last).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "framework/widgets/WidgetManager.h"
#include "game/board/Board.h"
#include "game/minigames/MG2Manager.h"
#include "game/screens/ComicsScreen.h"
#include "game/screens/MainScreen.h"
#include "game/screens/MapScreen.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceId.h"
#include "tests/game/support/GameRunSupport.h"
#include "tests/game/support/ParamChaos.h"

namespace alembra::test {
namespace {

namespace fs = std::filesystem;

constexpr int kSeedsPerBlock = 10;
constexpr int kBlocks = 20;

// The draws of runs seeds from block's first, each a game of 1,000 updates in
// one shared application, mini-game 2 entered afresh for every seed.
void RunChaos(int block, int runs) {
  const fs::path start = fs::current_path();
  const fs::path folder = OutputFolder() / "install";
  CopySample(folder, Install::Loose);

  ParamChaos chaos;
  chaos.Ints({26, 104, 105, 118, 119, 120, 121, 122, 123, 124, 126, 127, 222, 227, 228, 63, 64})
      .Floats({120, 133, 134, 135, 136, 137, 138, 139, 261, 269, 270, 271, 277, 278, 279, 280, 281, 282, 283})
      .Points({79, 84, 86, 87, 88, 89, 90})
      .FPoints({39, 40, 41, 42, 386, 398, 399, 400})
      .Rects({16, 20})
      .Arrays(PARAM_POINT,
              {290, 291, 304, 305, 325, 326, 327, 328, 329, 330, 331, 332, 333, 334, 336, 337, 338, 339, 340})
      .Arrays(PARAM_INT, {300, 301, 302, 309, 310, 335, 341, 342, 343, 344, 345, 346, 347, 348, 349, 350})
      .Arrays(PARAM_FPOINT, {303})
      .Arrays(PARAM_BOOLEAN, {321})
      .Arrays(PARAM_DOUBLE, {569, 570})
      .Arrays(PARAM_STRING, {693, 694})
      .Resources({IMAGE_MG2_DARK_DOOR_ID, IMAGE_MG2_THE_DOOR_01_ID, IMAGE_MG2_THE_DOOR_02_ID, IMAGE_MG2_THE_DOOR_03_ID,
                  IMAGE_MG2_THE_DOOR_04_ID, IMAGE_MG2_THE_DOOR_MASK_ID, IMAGE_MG2_STAR_ID, IMAGE_GATES01_PART_01_ID,
                  IMAGE_GATES01_PART_07_ID, IMAGE_GATES02_PART_03_ID, IMAGE_GATES03_PART_10_ID,
                  IMAGE_GATES04_PART_35_ID, IMAGE_MG1_BACKGROUND_ID, IMAGE_MAP_FLAME_ID, IMAGE_MG1_FLAME_OVER_BIG_ID,
                  IMAGE_EFFECT_FACE_ID, IMAGE_EFFECT_EFFECT_PUFF_ID, IMAGE_EFFECT_STAR_BOTTLE_ID, FONT_TEXT_ID},
                 0.2);
  ChaosRunOptions options;
  options.runs = runs;
  options.firstSeed = static_cast<std::uint32_t>(block * kSeedsPerBlock + 1);
  options.updates = 1000;
  options.input = ChaosRunOptions::Input::Both;
  options.inputChance = 0.08;
  options.make = [&] {
    GetProfileManager().profiles.clear();
    return std::make_unique<GameRun>(folder);
  };
  options.begin = [](GameApp& app) {
    auto& run = static_cast<GameRun&>(app);
    return run.Begin() && run.PumpUntil([&] { return run.mTitleScreen && run.mLoaded; }, 20000000);
  };
  int entered = block * kSeedsPerBlock, played = 0;
  options.enter = [&](GameApp& app) {
    // A board in mini-game 2, numbers 1 to 5 in turn, over whatever shows.
    // It takes the menu's place, as the menu's own Play does: a menu left
    // under it would be made anew by the map's way back and the old one lost.
    if (app.mMainScreen) {
      app.mMainScreen->Close();
      app.mMainScreen = nullptr;
    }
    auto* board = new Board(&app);
    app.mBoard = board;
    board->StartLevel(2, 1, 1 + entered % 5);
    board->Resize(0, 0, 1024, 768);
    app.mWidgetManager->AddWidget(board);
    app.mWidgetManager->SetFocus(board);
    ++entered;
    return true;
  };
  options.leave = [](GameApp& app) {
    if (app.mBoard) {
      app.mBoard->Close();  // off the manager and deleted after the pass
      app.mBoard = nullptr;
    }
    // A solved gate closed the board into the map (or the story): that goes too.
    if (app.mMapScreen) app.mMapScreen->Close();
    if (app.mComicsScreen) app.mComicsScreen->Close();
    app.mMapScreen = nullptr;
    app.mComicsScreen = nullptr;
    GetMG2Manager().Clear();
  };
  options.eachUpdate = [&](GameApp&) {
    if (GetMG2Manager().mPhase == MG2Manager::PHASE_PLAY) ++played;
  };

  const ChaosReport report = RunParamChaos(chaos, options);
  fs::current_path(start);
  EXPECT_TRUE(report.failedSeeds.empty()) << report.Text();
  EXPECT_EQ(report.runs, std::getenv("ALEMBRA_CHAOS_SEED") ? 1 : runs);
  EXPECT_GT(entered, block * kSeedsPerBlock) << report.Text();
  std::printf("%s%d updates of play at the gate\n", report.Text().c_str(), played);
}

// The 200 seeds are twenty blocks of ten, each a test of its own so that
// CTest runs them side by side and none outlasts its time limit under the
// sanitizers; the everyday suite takes the first seeds of every block (each a
// game of 1,000 updates drawn in software, ChaosRuns), ALEMBRA_CHAOS_FULL=1
// (tools/run-chaos.sh) all of them.
class MiniGame2Chaos : public ::testing::TestWithParam<int> {};

TEST_P(MiniGame2Chaos, DamagedGateTablesAndMissingPicturesWithClicksAndDrags) {
  if (!ChaosBlockRuns(GetParam())) GTEST_SKIP() << "the full bad-input runs take this block under the sanitizers";
  RunChaos(GetParam(), ChaosRuns(kSeedsPerBlock));
}
INSTANTIATE_TEST_SUITE_P(Seeds, MiniGame2Chaos, ::testing::Range(0, kBlocks));

}  // namespace
}  // namespace alembra::test
