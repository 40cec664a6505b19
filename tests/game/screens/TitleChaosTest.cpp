// Bad input on the way in: the splash and the title screen started on damaged
// parameters (fade lengths, the glass's range and scale, the texts and their
// pulse) and with their pictures and font missing at random, clicked at
// random: the game draws what it can, or stops with an error, and never
// crashes, hangs or reads outside an array.

#include <cstdio>
#include <filesystem>

#include "game/screens/TitleScreen.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceId.h"
#include "tests/game/support/GameRunSupport.h"
#include "tests/game/support/ParamChaos.h"

namespace alembra::test {
namespace {

namespace fs = std::filesystem;

TEST(TitleChaos, DamagedParametersAndMissingPicturesWithRandomClicks) {
  const fs::path start = fs::current_path();
  const fs::path folder = OutputFolder() / "install";
  CopySample(folder, Install::Loose);

  ParamChaos chaos;
  chaos.Ints({66, 69, 81, 82, 83})
      .Floats({67, 84, 174})
      .Points({65})
      .FPoints({21})
      .Rects({41})
      .Strings({38, 39})
      .Resources({IMAGE_LOADING_BG_ID, IMAGE_LOADING_GLASS_ID, IMAGE_LOADING_SUBSTANCE_ID, IMAGE_LOADING_SUBSTANCEUP_ID,
                  FONT_TEXT_ID},
                 0.3);
  ChaosRunOptions options;
  // A start per run waits for the whole load: a few runs show the start-up's
  // own reads; the shared runs below take the many.
  options.runs = 4;
  options.updates = 1000;
  options.inputChance = 0.05;
  int titles = 0;  // runs that reached the title screen
  bool sawTitle = false;
  options.make = [&] {
    GetProfileManager().profiles.clear();
    sawTitle = false;
    return std::make_unique<GameRun>(folder);
  };
  options.begin = [](GameApp& app) { return static_cast<GameRun&>(app).Begin(); };
  options.eachUpdate = [&](GameApp& app) {
    if (!app.mTitleScreen || sawTitle) return;
    sawTitle = true;
    ++titles;
  };

  const ChaosReport report = RunParamChaos(chaos, options);
  fs::current_path(start);
  EXPECT_TRUE(report.failedSeeds.empty()) << report.Text();
  // The runs are not all stopped before the screen under test.
  EXPECT_GT(titles, 0) << report.Text();
  std::printf("%s", report.Text().c_str());
}

// The same draws in one shared application, the title kept up once loaded:
// each run sets the title up again on its draw.
TEST(TitleChaos, SharedApplicationSetsTheTitleUpAgainEachRun) {
  const fs::path start = fs::current_path();
  const fs::path folder = OutputFolder() / "install";
  CopySample(folder, Install::Loose);

  ParamChaos chaos;
  chaos.Ints({66, 69, 83}).Floats({67, 84, 174}).Points({65}).FPoints({21}).Rects({41}).Strings({38, 39});
  chaos.Resources({IMAGE_LOADING_BG_ID, IMAGE_LOADING_GLASS_ID, IMAGE_LOADING_SUBSTANCE_ID,
                   IMAGE_LOADING_SUBSTANCEUP_ID, FONT_TEXT_ID},
                  0.3);
  ChaosRunOptions options;
  options.runs = 20;
  options.updates = 300;
  options.input = ChaosRunOptions::Input::Both;
  int made = 0;
  options.make = [&] {
    ++made;
    GetProfileManager().profiles.clear();
    return std::make_unique<GameRun>(folder);
  };
  options.begin = [](GameApp& app) {
    auto& run = static_cast<GameRun&>(app);
    return run.Begin() && run.PumpUntil([&] { return run.mTitleScreen && run.mLoaded; }, 20000000);
  };
  int entered = 0;
  options.enter = [&](GameApp& app) {
    if (!app.mTitleScreen) return false;
    app.mTitleScreen->Setup();
    ++entered;
    return true;
  };

  const ChaosReport report = RunParamChaos(chaos, options);
  fs::current_path(start);
  EXPECT_TRUE(report.failedSeeds.empty()) << report.Text();
  EXPECT_EQ(report.runs, 20);
  EXPECT_GT(entered, 0) << report.Text();
  // Started once, and again only after a run the game ended.
  EXPECT_EQ(made, 1 + report.endedEarly) << report.Text();
}

}  // namespace
}  // namespace alembra::test
