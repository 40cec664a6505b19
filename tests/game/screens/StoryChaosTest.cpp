// Bad input for the stories and the credits page: each screen put up again
// in one shared application for every seeded run, on damaged parameters (its
// timings, speeds, places, colours, texts and arrays emptied or cut short)
// and with its pictures and fonts missing at random, clicked at random: it
// draws what it can and never crashes, hangs or reads outside an array.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/board/Board.h"
#include "game/dialogs/NameDialog.h"
#include "game/dialogs/NameDialog.h"
#include "game/screens/ComicsScreen.h"
#include "game/screens/CreditsScreen.h"
#include "game/screens/MainScreen.h"
#include "game/screens/MapScreen.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceId.h"
#include "tests/game/support/GameRunSupport.h"
#include "tests/game/support/ParamChaos.h"

namespace alembra::test {
namespace {

namespace fs = std::filesystem;

// Whatever screen a run ended on goes, with its dialogs.
void TakeDown(GameApp& app) {
  for (int id : {2, 3, 5, 7}) app.KillDialog(id);
  if (app.mComicsScreen) app.mComicsScreen->Close();
  if (app.mCreditsScreen) app.mCreditsScreen->Close();
  if (app.mBoard) app.mBoard->Close();
  if (app.mMainScreen) app.mMainScreen->Close();
  if (app.mMapScreen) app.mMapScreen->Close();
  app.mComicsScreen = nullptr;
  app.mCreditsScreen = nullptr;
  app.mBoard = nullptr;
  app.mMainScreen = nullptr;
  app.mMapScreen = nullptr;
  app.ProcessSafeDeleteList();
}

// The game started, loaded and brought to the menu with a profile.
bool ToTheMenu(GameApp& app) {
  auto& run = static_cast<GameRun&>(app);
  if (!run.Begin() || !run.PumpUntil([&] { return run.mTitleScreen && run.mLoaded; }, 20000000)) return false;
  run.Click(512, 384);
  if (!run.PumpUntil([&] { return run.mMainScreen != nullptr; }, 200000)) return false;
  if (auto* name = dynamic_cast<NameDialog*>(run.GetDialog(3))) {
    run.PumpUpdates(30);
    run.Click(name->mCancelButton->mX + 5, name->mCancelButton->mY + 5);
    run.PumpUntil([&] { return run.GetDialog(3) == nullptr; }, 200000);
  }
  return !GetProfileManager().profiles.empty();
}

// The full runs (ALEMBRA_CHAOS_FULL=1, tools/run-chaos.sh) take each screen's
// 200 seeds as twenty blocks of ten, each a test of its own so that CTest can
// run them side by side and none outlasts its time limit under the
// sanitizers; the everyday suite runs the first seeds of every block (a run
// takes seconds under the suite's load; ChaosRuns). ALEMBRA_STORY_CHAOS_RUNS=<n>
// runs n seeds per block.
constexpr int kSeedsPerBlock = 10;
constexpr int kBlocks = 20;

int Runs() {
  if (const char* runs = std::getenv("ALEMBRA_STORY_CHAOS_RUNS"); runs && std::atoi(runs) > 0) return std::atoi(runs);
  return ChaosRuns(kSeedsPerBlock);
}

// A block's first seed.
std::uint32_t FirstSeed(int block) { return static_cast<std::uint32_t>(block * kSeedsPerBlock + 1); }

ChaosRunOptions SharedRuns(const fs::path& folder, int& made, int block) {
  ChaosRunOptions options;
  options.runs = Runs();
  options.firstSeed = FirstSeed(block);
  options.updates = 1000;
  options.input = ChaosRunOptions::Input::Both;
  options.inputChance = 0.08;
  options.make = [&made, folder] {
    ++made;
    GetProfileManager().profiles.clear();
    return std::make_unique<GameRun>(folder);
  };
  options.begin = ToTheMenu;
  options.leave = TakeDown;
  return options;
}

class StoryChaos : public ::testing::TestWithParam<int> {};

TEST_P(StoryChaos, TheThreeStoriesOnDamagedParametersAndMissingPictures) {
  if (!ChaosBlockRuns(GetParam())) GTEST_SKIP() << "the full bad-input runs take this block under the sanitizers";
  const fs::path start = fs::current_path();
  const fs::path folder = OutputFolder() / "install";
  CopySample(folder, Install::Loose);
  ParamChaos chaos;
  chaos.Ints({312})
      .Floats({62,  366, 367, 368, 369, 370, 371, 372, 373, 374, 375, 376, 377,
               378, 379, 380, 381, 382, 383, 384, 385, 386, 387, 388, 389})
      .Points({102, 103, 104, 106})
      .FPoints({100, 519, 520, 521})
      .Rects({27, 48})
      .Strings({56})
      .Arrays(PARAM_STRING, {683, 684, 685, 695})
      .Arrays(PARAM_FLOAT, {941, 942, 943, 946, 947, 948, 949, 950, 952, 953})
      .Arrays(PARAM_FPOINT, {944, 945})
      .Arrays(PARAM_INT, {951})
      .Arrays(PARAM_RECT, {890});
  chaos.Resources({IMAGE_COMICS_BG_01_ID,          IMAGE_COMICS_01_MIDDLE_01_ID, IMAGE_COMICS_01_MIDDLE_02_ID,
                   IMAGE_COMICS_01_UP_01_ID,       IMAGE_COMICS_01_UP_02_ID,     IMAGE_COMICS_01_DOWN_01_ID,
                   IMAGE_COMICS_01_DOWN_02_ID,     IMAGE_COMICS_01_BAG_ID,       IMAGE_COMICS_01_CH_01_ID,
                   IMAGE_COMICS_01_CH_02_ID,       IMAGE_COMICS_01_CH_03_ID,     IMAGE_COMICS_01_GIRL_ID,
                   IMAGE_COMICS_01_GIRL_SHADOW_ID, IMAGE_COMICS_01_LAMP_01_ID,   IMAGE_COMICS_01_LAMP_02_ID,
                   IMAGE_COMICS_01_WINDOW_01_ID,   IMAGE_COMICS_01_WINDOW_03_ID, IMAGE_COMICS_01_WINDOW_06_ID,
                   IMAGE_COMICS_BG_02_ID,          IMAGE_COMICS_BG_02_GIRL_ID,   IMAGE_COMICS_BG_03_ID,
                   IMAGE_COMICS_BG_03_LIGHTS_ID,   IMAGE_EFFECT_EFFECT_PUFF_ID,  FONT_TEXT_ID},
                  0.3);
  int made = 0, entered = 0, stories[3] = {};
  ChaosRunOptions options = SharedRuns(folder, made, GetParam());
  options.enter = [&](GameApp& app) {
    TakeDown(app);
    const int story = entered++ % 3;
    app.mComicsScreen = new ComicsScreen(&app);
    app.mComicsScreen->SetStory(story);
    app.mComicsScreen->Resize(0, 0, 1024, 768);
    app.mWidgetManager->AddWidget(app.mComicsScreen);
    app.mWidgetManager->SetFocus(app.mComicsScreen);
    ++stories[story];
    return true;
  };
  options.eachUpdate = [](GameApp& app) {
    if (ComicsScreen* c = app.mComicsScreen) {
      ASSERT_LE(c->mCurrentCaption, c->CaptionCount());
      ASSERT_LE(c->mNextCaption, c->CaptionCount());
    } else {
      // The story is over: the level or menu it led to is not under test
      // (and random clicks would quit the game from the menu).
      TakeDown(app);
    }
  };
  const ChaosReport report = RunParamChaos(chaos, options);
  fs::current_path(start);
  EXPECT_TRUE(report.failedSeeds.empty()) << report.Text();
  EXPECT_EQ(report.runs, Runs());
  EXPECT_GT(stories[0] * stories[1] * stories[2], 0) << report.Text();
  EXPECT_EQ(made, 1 + report.endedEarly) << report.Text();
  std::printf("%s", report.Text().c_str());
}

TEST_P(StoryChaos, TheCreditsPageOnDamagedParametersAndMissingPictures) {
  if (!ChaosBlockRuns(GetParam())) GTEST_SKIP() << "the full bad-input runs take this block under the sanitizers";
  const fs::path start = fs::current_path();
  const fs::path folder = OutputFolder() / "install";
  CopySample(folder, Install::Loose);
  ParamChaos chaos;
  chaos.Floats({63, 64})
      .Points({68, 69})
      .Rects({27})
      .Strings({13})
      .Arrays(PARAM_STRING, {695})
      .Arrays(PARAM_FLOAT, {91, 93})
      .Arrays(PARAM_INT, {92})
      .Arrays(PARAM_FPOINT, {444})
      .Arrays(PARAM_RECT, {891});
  chaos.Resources({IMAGE_MAIN_BG_ID, IMAGE_MAIN_GIRL_ID, IMAGE_MAIN_LOGO_01_ID, IMAGE_MAIN_LOGO_02_ID,
                   IMAGE_MAIN_BTN_NORMAL_ID, IMAGE_MAIN_BTN_OVER_ID, IMAGE_MAIN_BTN_DOWN_ID, IMAGE_LIGHT_RED_ID,
                   IMAGE_LIGHT_GREEN_ID, FONT_TEXT_ID, FONT_BUTTON_ID},
                  0.3);
  int made = 0, entered = 0, backToMenu = 0;
  ChaosRunOptions options = SharedRuns(folder, made, GetParam());
  options.enter = [&](GameApp& app) {
    TakeDown(app);
    app.ShowScreen(3);
    ++entered;
    return app.mCreditsScreen != nullptr;
  };
  bool wasCredits = false;
  options.eachUpdate = [&](GameApp& app) {
    if (wasCredits && !app.mCreditsScreen && app.mMainScreen) ++backToMenu;
    wasCredits = app.mCreditsScreen != nullptr;
    if (!app.mCreditsScreen) TakeDown(app);  // the menu is not under test
  };
  const ChaosReport report = RunParamChaos(chaos, options);
  fs::current_path(start);
  EXPECT_TRUE(report.failedSeeds.empty()) << report.Text();
  EXPECT_EQ(report.runs, Runs());
  EXPECT_GT(entered, 0) << report.Text();
  EXPECT_EQ(made, 1 + report.endedEarly) << report.Text();
  std::printf("%s back to the menu %d times\n", report.Text().c_str(), backToMenu);
}

INSTANTIATE_TEST_SUITE_P(Seeds, StoryChaos, ::testing::Range(0, kBlocks));

}  // namespace
}  // namespace alembra::test
