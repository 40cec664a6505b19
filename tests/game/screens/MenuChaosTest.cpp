// Bad input on the main menu: the menu put up again and again on damaged
// parameters (its layout, colours, texts, fade speeds, the scene's places,
// timings and ranges, the credits lines and the garland's points) and with
// its pictures and fonts missing at random, clicked at random for 1,000
// updates a run: it draws what it can and never crashes, hangs or reads
// outside an array. The player has finished the game, so Play only shows
// its message; Quit is kept from the clicks (it would end the run at once)
// and the logo's opener does nothing.

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "framework/widgets/WidgetManager.h"
#include "game/dialogs/NameDialog.h"
#include "game/screens/MainScreen.h"
#include "game/screens/TitleScreen.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceId.h"
#include "platform/win32/Shell.h"
#include "tests/game/support/GameRunSupport.h"
#include "tests/game/support/ParamChaos.h"

namespace alembra::test {
namespace {

namespace fs = std::filesystem;

void CloseAllDialogs(GameApp& app) {
  while (!app.mDialogList.empty()) app.KillDialog(app.mDialogList.front());
}

void TakeMenuDown(GameApp& app) {
  CloseAllDialogs(app);
  if (app.mMainScreen) app.mMainScreen->Close();
  app.mMainScreen = nullptr;
}

// One block of seeds; the 200 runs are twenty tests of 10, which CTest
// runs side by side.
constexpr int kSeedsPerBlock = 10;

void RunMenuChaos(std::uint32_t firstSeed) {
  const fs::path start = fs::current_path();
  const fs::path folder = OutputFolder() / "install";
  CopySample(folder, Install::Loose);
  win32::SetShellOpenProgram("/bin/true");

  ParamChaos chaos;
  chaos.Ints({52, 66, 71, 72, 73})
      .Floats({62, 63, 64, 68, 69, 70, 71, 72, 73, 74, 75})
      .Points({41, 42, 63, 66, 68, 69, 72})
      .FPoints({22, 24, 25, 26, 27, 28, 29, 30, 31, 32})
      .Rects({18, 27, 42})
      .Strings({5, 17, 40})
      .Arrays(PARAM_POINT, {83})
      .Arrays(PARAM_STRING, {686, 695})
      .Arrays(PARAM_RECT, {895, 896})
      .Arrays(PARAM_INT, {92})
      .Arrays(PARAM_FLOAT, {93, 95, 96})
      .Arrays(PARAM_FPOINT, {444})
      .Resources({IMAGE_MAIN_BG_ID, IMAGE_MAIN_BTN_NORMAL_ID, IMAGE_MAIN_BTN_OVER_ID, IMAGE_MAIN_PLAY_BTN_NORMAL_ID,
                  IMAGE_MAIN_PLAY_BTN_DOWN_ID, IMAGE_MAIN_GIRL_ID, IMAGE_MAIN_GIRL_BAG_ID, IMAGE_MAIN_CAT_TAIL_ID,
                  IMAGE_MAIN_CAT_EYES_ID, IMAGE_MAIN_GIRL_EYES_ID, IMAGE_MAIN_CAT_ZAD_ID, IMAGE_MAIN_LOGO_01_ID,
                  IMAGE_MAIN_LOGO_02_ID, IMAGE_LIGHT_RED_ID, IMAGE_LIGHT_GREEN_ID, IMAGE_EFFECT_PLAYBTN_ID,
                  IMAGE_MAP_FLAME_OVER_ID, FONT_MAIN_ID, FONT_TEXT_ID},
                 0.3);
  ChaosRunOptions options;
  options.runs = ChaosRuns(kSeedsPerBlock);
  options.firstSeed = firstSeed;
  options.updates = 1000;
  options.inputChance = 0.05;
  options.input = ChaosRunOptions::Input::Both;
  options.make = [&] {
    GetProfileManager().profiles.clear();
    return std::make_unique<GameRun>(folder);
  };
  options.begin = [](GameApp& app) {
    auto& run = static_cast<GameRun&>(app);
    if (!run.Begin() || !run.PumpUntil([&] { return run.mTitleScreen && run.mLoaded; }, 20000000)) return false;
    run.mTitleScreen->mContinue = true;
    if (!run.PumpUntil([&] { return run.mMainScreen != nullptr; })) return false;
    // The first start's name: the default player, who has finished the game.
    CloseAllDialogs(run);
    ProfileManager& profiles = GetProfileManager();
    if (profiles.profiles.empty()) profiles.AddProfile(PlayerProfile());
    profiles.currentIndex = 0;
    profiles.GetCurrentProfile().name = L"Player";
    profiles.GetCurrentProfile().gameFinished = profiles.GetCurrentProfile().finishedNotice = true;
    return profiles.SaveProfiles();
  };
  int entered = 0;
  options.enter = [&](GameApp& app) {
    TakeMenuDown(app);
    auto* menu = new MainScreen(&app);
    app.mMainScreen = menu;
    menu->Setup(entered % 2 == 0);
    menu->mNoStars = entered % 3 == 0;
    menu->Resize(0, 0, 1024, 768);
    app.mWidgetManager->AddWidget(menu);
    app.mWidgetManager->SetFocus(menu);
    ++entered;
    return true;
  };
  options.leave = [](GameApp& app) { TakeMenuDown(app); };
  options.eachUpdate = [](GameApp& app) {
    if (!app.mMainScreen) return;
    if (Vireo::Widget* quit = app.mMainScreen->Control(MainScreen::QUIT_BUTTON)) quit->mMouseVisible = false;
  };

  const ChaosReport report = RunParamChaos(chaos, options);
  win32::WaitForShellPrograms();
  win32::SetShellOpenProgram(nullptr);
  fs::current_path(start);
  EXPECT_TRUE(report.failedSeeds.empty()) << report.Text();
  EXPECT_GT(report.runs, 0);
  EXPECT_GT(entered, 0) << report.Text();
  std::printf("%s", report.Text().c_str());
}

class MenuChaos : public ::testing::TestWithParam<int> {};

// Block n runs the seeds 10 n + 1 to 10 n + 10; the everyday suite the first
// of them (ChaosRuns) in every block.
TEST_P(MenuChaos, DamagedParametersAndMissingPicturesWithRandomClicks) {
  if (!ChaosBlockRuns(GetParam())) GTEST_SKIP() << "the full bad-input runs take this block under the sanitizers";
  RunMenuChaos(static_cast<std::uint32_t>(GetParam()) * kSeedsPerBlock + 1);
}
INSTANTIATE_TEST_SUITE_P(Seeds, MenuChaos, ::testing::Range(0, 20));

}  // namespace
}  // namespace alembra::test
