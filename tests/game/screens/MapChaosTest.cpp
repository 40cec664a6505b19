// Bad input on the episode map: the map put up again for each seeded run of
// 1,000 updates, in each entry mode, on damaged parameters (the
// flight, pop, caption, swirl, clouds and places; the per-level and
// per-episode arrays emptied or cut short) and with its pictures and fonts
// missing at random, clicked at random: it draws what it can and never
// crashes, hangs or reads outside an array. A run draws every frame the
// software way, so the suite takes 4 runs; ALEMBRA_MAP_CHAOS_RUNS=200 in the
// environment takes the long series.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "framework/widgets/WidgetManager.h"
#include "game/bar/LevelManager.h"
#include "game/board/Board.h"
#include "game/dialogs/NameDialog.h"
#include "game/screens/ComicsScreen.h"
#include "game/screens/MainScreen.h"
#include "game/screens/MapScreen.h"
#include "game/screens/TitleScreen.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceId.h"
#include "tests/game/support/GameRunSupport.h"
#include "tests/game/support/ParamChaos.h"

namespace alembra::test {
namespace {

namespace fs = std::filesystem;

// Takes down whatever the run's clicks led to.
void TakeDown(GameApp& app) {
  if (app.mMapScreen) app.mMapScreen->Close();
  app.mMapScreen = nullptr;
  if (app.mBoard) app.mBoard->Close();
  app.mBoard = nullptr;
  if (app.mComicsScreen) app.mComicsScreen->Close();
  app.mComicsScreen = nullptr;
  if (app.mMainScreen) app.mMainScreen->Close();
  app.mMainScreen = nullptr;
  app.ProcessSafeDeleteList();
}

// The full runs (ALEMBRA_CHAOS_FULL=1, tools/run-chaos.sh) take the 200 seeds
// as twenty blocks of ten, each a test of its own so that CTest can run them
// side by side and none outlasts its time limit under the sanitizers; the
// everyday suite runs the first seeds of every block (ChaosRuns).
// ALEMBRA_MAP_CHAOS_RUNS=<n> runs n seeds per block.
constexpr int kSeedsPerBlock = 10;
constexpr int kBlocks = 20;

class MapChaos : public ::testing::TestWithParam<int> {};

TEST_P(MapChaos, DamagedParametersAndMissingPicturesInEveryEntryMode) {
  if (!ChaosBlockRuns(GetParam())) GTEST_SKIP() << "the full bad-input runs take this block under the sanitizers";
  const int block = GetParam();
  const fs::path start = fs::current_path();
  const fs::path folder = OutputFolder() / "install";
  CopySample(folder, Install::Loose);
  ParamChaos chaos;
  chaos.Ints({28, 29, 62, 63, 64, 66, 74, 75, 76, 77, 78, 79, 80, 166, 167, 172, 248, 251, 252, 253})
      .Floats({66, 77, 78, 79, 80, 81, 83, 200, 201, 202, 204, 205, 206, 207, 208, 327, 335, 336, 337, 338})
      .Points({10, 11, 33, 34, 43, 44, 46, 47, 48, 49, 97})
      .FPoints({10, 33, 195, 196, 197, 201, 467, 468})
      .Rects({14})
      .Strings({11, 41, 88})
      .Arrays(PARAM_POINT, {81, 84, 87})
      .Arrays(PARAM_DOUBLE, {98, 99, 620, 622})
      .Arrays(PARAM_FPOINT, {100, 621})
      .Arrays(PARAM_FLOAT, {101})
      .Arrays(PARAM_INT, {97})
      .Arrays(PARAM_RECT, {616, 897, 898})
      .Resources({IMAGE_MAP_BG_ID,
                  IMAGE_MAP_PHOTO_MASK_ID,
                  IMAGE_MAP_SPHERE_ID,
                  IMAGE_MAP_SPHERE_MASK_ID,
                  IMAGE_MAP_BG_GLOW_ID,
                  IMAGE_STAR_ID,
                  IMAGE_BOTLE_ID,
                  IMAGE_MAP_FLAME_ID,
                  IMAGE_MAP_FLAME_OVER_ID,
                  IMAGE_MAP_BTN_NORMAL_ID,
                  IMAGE_MAP_BTN_OVER_ID,
                  IMAGE_MAP_BTN_GLOW_ID,
                  IMAGE_MAP_BUTTON_MASK_ID,
                  IMAGE_MAP_BACK_BUTTON_SCROLL_ID,
                  IMAGE_PHOTO_EP_02_ID,
                  IMAGE_MAP_SPHERE_BG02_ID,
                  IMAGE_EFFECT_FACE_ID,
                  IMAGE_EFFECT_CLOUD_1_ID,
                  IMAGE_EFFECT_PUFF_ZERO_ID,
                  IMAGE_EFFECT_MAP_BUTTON_STAR_ID,
                  FONT_WIN_ID,
                  FONT_WIN_BOLD_ID,
                  FONT_HEADER_ID},
                 0.3);
  ChaosRunOptions options;
  const char* runs = std::getenv("ALEMBRA_MAP_CHAOS_RUNS");
  options.runs = runs ? std::max(1, std::atoi(runs)) : ChaosRuns(kSeedsPerBlock);
  options.firstSeed = static_cast<std::uint32_t>(block * kSeedsPerBlock + 1);
  options.updates = 1000;
  options.input = ChaosRunOptions::Input::Both;
  options.make = [&] {
    GetProfileManager().profiles.clear();
    return std::make_unique<GameRun>(folder);
  };
  options.begin = [](GameApp& app) {
    auto& run = static_cast<GameRun&>(app);
    if (!run.Begin() || !run.PumpUntil([&] { return run.mTitleScreen && run.mLoaded; }, 20000000)) return false;
    return true;
  };
  // Each block goes on through the situations where the one before it stopped.
  int entered = block * kSeedsPerBlock;
  options.enter = [&](GameApp& app) {
    TakeDown(app);
    // A profile of its own per run: the progress of the mode's situation.
    ProfileManager& profiles = GetProfileManager();
    profiles.profiles.clear();
    PlayerProfile p;
    p.name = L"Chaos";
    const int mode = (entered % 4 == 2) ? 4 : entered % 4;  // 0, 1, 4, 3
    p.level = 1 + entered % 7;
    p.episode = 1 + entered % 6;  // 6 as well: the game after its last level
    p.introSeen = true;
    p.mg1Done[entered % 5] = true;
    p.mg2Done[(entered + 2) % 5] = true;
    p.gameFinished = entered % 9 == 0;
    profiles.profiles.push_back(p);
    profiles.currentIndex = 0;
    profiles.app = &app;
    app.mProfilesChecksum = GameApp::kNoProfilesChecksum;
    profiles.SaveProfiles();
    GetLevelManager().goalResult = static_cast<std::uint8_t>(entered % 2);
    ++entered;
    app.mMapScreen = new MapScreen(&app);
    app.mMapScreen->Setup(p.level, p.episode, mode);
    app.mMapScreen->Resize(0, 0, 1024, 768);
    app.mWidgetManager->AddWidget(app.mMapScreen);
    app.mWidgetManager->SetFocus(app.mMapScreen);
    return true;
  };
  options.leave = [](GameApp& app) { TakeDown(app); };
  const ChaosReport report = RunParamChaos(chaos, options);
  fs::current_path(start);
  EXPECT_TRUE(report.failedSeeds.empty()) << report.Text();
  EXPECT_EQ(report.runs, std::getenv("ALEMBRA_CHAOS_SEED") ? 1 : options.runs);
  EXPECT_GT(entered, block * kSeedsPerBlock) << report.Text();
  std::printf("%s", report.Text().c_str());
}
INSTANTIATE_TEST_SUITE_P(Seeds, MapChaos, ::testing::Range(0, kBlocks));

}  // namespace
}  // namespace alembra::test
