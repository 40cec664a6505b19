// Every dialog in a whole run of the game on the sample installation, the
// run recorded as a demo: each is pictured half faded in and shown over its
// opener (kept for a reader to look at).

#include <algorithm>
#include <filesystem>

#include "framework/widgets/Checkbox.h"
#include "framework/widgets/DialogButton.h"
#include "game/bar/LevelManager.h"
#include "game/board/Board.h"
#include "game/dialogs/DemoDialog.h"
#include "game/dialogs/InfoDialog.h"
#include "game/dialogs/MenuDialog.h"
#include "game/dialogs/NameDialog.h"
#include "game/dialogs/RestartDialog.h"
#include "game/dialogs/SureDialog.h"
#include "game/screens/MainScreen.h"
#include "game/screens/MapScreen.h"
#include "game/screens/TitleScreen.h"
#include "game/services/ProfileManager.h"
#include "platform/win32/MessageQueue.h"
#include "tests/game/support/GameRunSupport.h"

namespace alembra::test {
namespace {

namespace fs = std::filesystem;

void ClickOn(GameRun& app, Vireo::Widget* w) { app.Click(w->mX + w->mWidth / 2, w->mY + w->mHeight / 2); }

class DialogRun : public ::testing::Test {
 protected:
  void SetUp() override {
    start_ = fs::current_path();
    folder_ = OutputFolder() / "dialog-run";
    CopySample(folder_, Install::Loose);
    GetProfileManager().profiles.clear();
  }
  void TearDown() override {
    fs::current_path(start_);
    win32::ResetMessageQueue();
  }

  // Pictures the dialog half faded in, then shown.
  void Picture(GameRun& app, GameDialog* d, const std::string& name) {
    ASSERT_TRUE(app.PumpUntil([&] { return d->mAlpha >= 128 || d->mState != GameDialog::STATE_FADING_IN; }));
    if (shots_) {
      EXPECT_TRUE(app.Screenshot(Shot(name + "-half")));
    }
    ASSERT_TRUE(app.PumpUntil([&] { return d->mState == GameDialog::STATE_SHOWN && d->mAlpha == 255; }));
    app.PumpUpdates(4);
    if (shots_) {
      EXPECT_TRUE(app.Screenshot(Shot(name)));
    }
  }
  std::string Shot(const std::string& name) { return (ScreenshotFolder() / ("dialog-" + name + ".png")).string(); }
  template <typename T>
  T* Await(GameRun& app, int id) {
    T* d = nullptr;
    EXPECT_TRUE(app.PumpUntil([&] { return (d = dynamic_cast<T*>(app.GetDialog(id))) != nullptr; }));
    return d;
  }
  bool Gone(GameRun& app, int id) {
    return app.PumpUntil([&] { return app.GetDialog(id) == nullptr; });
  }

  // From the start to the main menu with a new profile, then every dialog.
  void Walk(GameRun& app) {
    ASSERT_TRUE(app.Begin());
    ASSERT_TRUE(app.PumpUntil([&] { return app.mTitleScreen && app.mTitleScreen->mLoadingComplete; }));
    app.PumpUpdates(5);
    app.Click(512, 384);
    ASSERT_TRUE(app.PumpUntil([&] { return app.mMainScreen != nullptr; }));
    // A profile left by an earlier run in the same home skips the name.
    if (auto* name = dynamic_cast<NameDialog*>(app.GetDialog(3))) {
      app.PumpUpdates(20);
      ClickOn(app, name->mCancelButton);
      ASSERT_TRUE(Gone(app, 3));
    }
    app.PumpUpdates(20);

    // The options over the main menu; the windowed box refused.
    ClickOn(app, app.mMainScreen->Control(MainScreen::OPTIONS_BUTTON));
    DemoDialog* options = Await<DemoDialog>(app, DemoDialog::kDialogId);
    ASSERT_NE(options, nullptr);
    Picture(app, options, "options");
    app.mWindowDoesNotFit = true;
    if (options->mWindowedCheckbox->mChecked) ClickOn(app, options->mWindowedCheckbox);
    app.PumpUpdates(2);
    ClickOn(app, options->mWindowedCheckbox);
    InfoDialog* info = Await<InfoDialog>(app, InfoDialog::kDialogId);
    ASSERT_NE(info, nullptr);
    Picture(app, info, "message");
    ClickOn(app, info->mOkButton);
    ASSERT_TRUE(Gone(app, InfoDialog::kDialogId));
    app.mWindowDoesNotFit = false;
    ClickOn(app, options->mOkButton);
    ASSERT_TRUE(Gone(app, DemoDialog::kDialogId));

    // The quit question over the main menu, answered No.
    ASSERT_TRUE(app.HandleAltF4());
    SureDialog* quit = Await<SureDialog>(app, SureDialog::kDialogId);
    ASSERT_NE(quit, nullptr);
    Picture(app, quit, "quit-question");
    ClickOn(app, quit->mSecondButton);
    ASSERT_TRUE(Gone(app, SureDialog::kDialogId));

    // A level from the map (Play leads there once the story has been seen);
    // the in-game menu, its options and its question.
    GetProfileManager().GetCurrentProfile().introSeen = true;
    ASSERT_TRUE(GetProfileManager().SaveProfiles());
    ClickOn(app, app.mMainScreen->Control(MainScreen::PLAY_BUTTON));
    ASSERT_TRUE(app.PumpUntil([&] { return app.mMapScreen != nullptr; }));
    app.PumpUpdates(5);
    // Level 2: the first level opens with the story instead.
    GetProfileManager().GetCurrentProfile().level = 2;
    ClickOn(app, app.mMapScreen->ExitButton(MapScreen::kExitPlay));
    ASSERT_TRUE(app.PumpUntil([&] { return app.mBoard != nullptr && !app.mBoard->mFading; }, 100000));
    app.PumpUpdates(120);
    ClickOn(app, app.mBoard->mMenuButton);
    MenuDialog* menu = Await<MenuDialog>(app, MenuDialog::kDialogId);
    ASSERT_NE(menu, nullptr);
    Picture(app, menu, "menu");
    ClickOn(app, menu->Buttons()[MenuDialog::OPTIONS_BUTTON_ID]);
    options = Await<DemoDialog>(app, DemoDialog::kDialogId);
    ASSERT_NE(options, nullptr);
    Picture(app, options, "options-in-game");
    ClickOn(app, options->mOkButton);
    ASSERT_TRUE(Gone(app, DemoDialog::kDialogId));
    ASSERT_TRUE(app.PumpUntil([&] { return menu->mState == GameDialog::STATE_SHOWN && menu->mAlpha == 255; }));
    ClickOn(app, menu->Buttons()[MenuDialog::RESTART_BUTTON_ID]);
    SureDialog* sure = Await<SureDialog>(app, SureDialog::kDialogId);
    ASSERT_NE(sure, nullptr);
    Picture(app, sure, "restart-question");
    ClickOn(app, sure->mSecondButton);
    ASSERT_TRUE(app.PumpUntil([&] { return menu->mState == GameDialog::STATE_SHOWN && menu->mAlpha == 255; }));
    ClickOn(app, menu->Buttons()[MenuDialog::RESUME_BUTTON_ID]);
    ASSERT_TRUE(Gone(app, MenuDialog::kDialogId));

    // The lost level's restart question, and Restart.
    app.PumpUpdates(10);
    // The placeholder level lost by its developer key.
    GetLevelManager().developerMode = true;
    app.mBoard->KeyDown(Board::kLoseKey);
    RestartDialog* restart = Await<RestartDialog>(app, RestartDialog::kDialogId);
    ASSERT_NE(restart, nullptr);
    Picture(app, restart, "restart");
    ClickOn(app, restart->mFirstButton);
    ASSERT_TRUE(Gone(app, RestartDialog::kDialogId));
    app.PumpUpdates(10);
  }

  fs::path start_;
  fs::path folder_;
  bool shots_ = true;
};

TEST_F(DialogRun, EveryDialogShownAndHalfFadedInARecordedRun) {
  const std::string demo = (fs::absolute(OutputFolder()) / "dialogs.dmo").string();
  std::vector<std::pair<FrameMoment, std::uint64_t>> recorded;
  {
    GameRun app(folder_, GameRun::Demo::Record, demo);
    Walk(app);
    if (HasFatalFailure()) return;
    recorded = app.mFrames;
    app.Finish();
  }
  ASSERT_FALSE(recorded.empty());
  EXPECT_TRUE(fs::exists(demo));
}

}  // namespace
}  // namespace alembra::test
