// The game started on the sample installation, loose and packed, as a player
// runs it: the splash still, the title filling its glass while "Game" loads
// (a click before the end ignored), a click, the fade, the main menu with the
// name dialog; confirming it saves the profiles, and the next start shows no
// dialog. Screenshots of each screen are kept in the test's output folder.

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/base/Buffer.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/WidgetManager.h"
#include "game/dialogs/NameDialog.h"
#include "game/screens/MainScreen.h"
#include "game/screens/SplashScreen.h"
#include "game/screens/TitleScreen.h"
#include "game/services/GameParams.h"
#include "game/services/ProfileManager.h"
#include "platform/ddraw/DDrawPresenter.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Window.h"
#include "tests/game/support/GameRunSupport.h"

namespace alembra::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string Slashed(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

class StartupRun : public ::testing::TestWithParam<Install> {
 protected:
  void SetUp() override {
    start_ = fs::current_path();
    folder_ = OutputFolder() / (GetParam() == Install::Loose ? "loose" : "packed");
    CopySample(folder_, GetParam());
    prefix_ = (ScreenshotFolder() / (GetParam() == Install::Loose ? "loose-" : "packed-")).string();
    GetProfileManager().profiles.clear();
  }
  void TearDown() override {
    fs::current_path(start_);
    win32::ResetMessageQueue();
  }
  fs::path start_;
  fs::path folder_;
  std::string prefix_;
};

TEST_P(StartupRun, SplashTitleLoadingMenuAndTheNameDialog) {
  // The packed start-up keeps real pacing tested; the loose one runs on the
  // virtual clock (and on real time on the X server).
  if (GetParam() == Install::Packed) PaceOnRealTime();
  std::string profilesPath;
  {
    GameRun app(folder_);
    ASSERT_TRUE(app.Begin());
    EXPECT_EQ(app.mTitle, L"Alembra");
    EXPECT_TRUE(app.mPopupTexts.empty());
    ASSERT_NE(app.mSplashScreen, nullptr);

    // The still, fully faded in.
    ASSERT_TRUE(app.PumpUntil([&] {
      return app.mSplashScreen && app.mSplashScreen->mStillImage && app.mSplashScreen->mCounter > 60;
    })) << (void*)app.mSplashScreen
        << " " << (void*)app.mTitleScreen << " " << app.mShutdown << " " << app.mUpdateCount;
    EXPECT_TRUE(app.Screenshot(prefix_ + "1-splash.png"));

    // The title: the fade-in ends by starting the loading thread.
    ASSERT_TRUE(app.PumpUntil([&] { return app.mTitleScreen != nullptr; }));
    EXPECT_EQ(app.mSplashScreen, nullptr);
    TitleScreen* title = app.mTitleScreen;
    EXPECT_EQ(title->mShownPercent, 0);
    std::vector<int> percents = {title->mShownPercent};  // the glass's percent at each change
    ASSERT_TRUE(app.PumpUntil([&] { return app.mLoadingThreadStarted.load(); }));
    EXPECT_EQ(title->mCounter, TitleScreen::FadeLength());

    // A click before loading is complete is ignored.
    if (!title->mLoadingComplete) {
      app.Click(512, 384);
      app.PumpUpdates(5);
      if (!title->mLoadingComplete) {
        EXPECT_FALSE(title->mContinue);
      }
    }
    bool shotHalf = false;
    ASSERT_TRUE(app.PumpUntil([&] {
      if (percents.back() != title->mShownPercent) percents.push_back(title->mShownPercent);
      if (!shotHalf && title->mShownPercent >= 40 && title->mShownPercent < 100) {
        shotHalf = app.Screenshot(prefix_ + "2-title-loading.png");
      }
      return app.mLoaded && title->mShownPercent >= 100 && title->mTextAlpha <= 0 && title->mPulse > 0.9f;
    }));
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_TRUE(app.Screenshot(prefix_ + "3-title-loaded.png"));
    EXPECT_EQ(app.mSelectedLevel, 1);
    EXPECT_EQ(app.mSelectedEpisode, 1);

    // The glass shows 100 % while the last two tracks load.
    const std::vector<std::string> music = app.mMusic->Calls();
    std::vector<std::string> loads;
    for (const std::string& call : music)
      if (call.rfind("LoadMusic", 0) == 0) loads.push_back(call);
    ASSERT_EQ(loads.size(), 8u);
    EXPECT_EQ(loads[0], "LoadMusic 0 music/Menu.ogg 0.000");
    EXPECT_NE(loads[5].substr(loads[5].size() - 5), "1.000");
    EXPECT_EQ(loads[6], "LoadMusic 6 music/Episode05.ogg 1.000");
    EXPECT_EQ(loads[7], "LoadMusic 7 music/Brewery.ogg 1.000");

    // The click, the fade-out, the menu with the name dialog.
    app.Click(512, 384);
    ASSERT_TRUE(app.PumpUntil([&] { return app.mMainScreen != nullptr; }));
    EXPECT_EQ(app.mTitleScreen, nullptr);
    auto* dialog = dynamic_cast<NameDialog*>(app.GetDialog(3));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->mWidth, 520);
    EXPECT_EQ(dialog->mX, (1024 - 520) / 2);
    EXPECT_EQ(app.mMusic->Calls().back(), "FadeIn 0 0 0.001 0");
    app.PumpUpdates(30);
    EXPECT_TRUE(app.Screenshot(prefix_ + "4-menu-name-dialog.png"));

    // Cancel at the first start adds the default profile and saves it.
    app.Click(dialog->mCancelButton->mX + dialog->mCancelButton->mWidth / 2,
              dialog->mCancelButton->mY + dialog->mCancelButton->mHeight / 2);
    ASSERT_TRUE(app.PumpUntil([&] { return app.GetDialog(3) == nullptr; }, 200000));
    app.PumpUpdates(10);
    EXPECT_TRUE(app.Screenshot(prefix_ + "5-menu.png"));
    // On a real display a first start is full screen: the frame is scaled to
    // fit the window and centred, and the mouse reaches the game as the
    // frame's pixel under it.
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::string(driver) == "x11") {
      int ww = 0, wh = 0, x = 0, y = 0, w = 0, h = 0;
      ASSERT_TRUE(DDrawPresenter::WindowSize(app.mHWnd, &ww, &wh));
      ASSERT_TRUE(DDrawPresentRect(app.mHWnd, &x, &y, &w, &h));
      EXPECT_TRUE(w == ww || h == wh) << w << "x" << h << " in " << ww << "x" << wh;
      EXPECT_NEAR(w * 768.0 / h, 1024.0, 2.0);
      EXPECT_EQ(x, (ww - w) / 2);
      EXPECT_EQ(y, (wh - h) / 2);
      SDL_WarpMouseInWindow(win32::GetSDLWindow(app.mHWnd), x + w * 3 / 4, y + h / 4);
      app.PumpUpdates(20);
      EXPECT_NEAR(app.mWidgetManager->mLastMouseX, 768, 2);
      EXPECT_NEAR(app.mWidgetManager->mLastMouseY, 192, 2);
    }
    profilesPath = ProfileManager::ProfilesPath();
    int stored = 0;
    ASSERT_TRUE(app.RegistryReadInteger("CRC32", &stored));
    const std::vector<std::uint8_t> bytes = ReadAll(Slashed(profilesPath));
    EXPECT_EQ(bytes.size(), 4052u);
    EXPECT_EQ(static_cast<std::uint32_t>(stored), Vireo::UpdateCRC32(0, bytes.data(), static_cast<int>(bytes.size())));
    app.Finish();
  }

  // The next start reaches the menu without the dialog.
  GetProfileManager().profiles.clear();
  GameRun again(folder_);
  ASSERT_TRUE(again.Begin());
  ASSERT_TRUE(again.PumpUntil([&] { return again.mTitleScreen && again.mTitleScreen->mLoadingComplete; }));
  again.Click(512, 384);
  ASSERT_TRUE(again.PumpUntil([&] { return again.mMainScreen != nullptr; }));
  EXPECT_EQ(again.GetDialog(3), nullptr);
  ASSERT_EQ(GetProfileManager().profiles.size(), 1u);
  EXPECT_EQ(GetProfileManager().profiles[0].name, L"Player");
  again.Finish();
}

INSTANTIATE_TEST_SUITE_P(Sample, StartupRun, ::testing::Values(Install::Loose, Install::Packed),
                         [](const auto& info) { return info.param == Install::Loose ? "Loose" : "Packed"; });

}  // namespace
}  // namespace alembra::test
