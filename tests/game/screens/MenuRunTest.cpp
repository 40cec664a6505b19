// A whole run through the main menu, driven as a player would with clicks at
// the controls' places: the first start's name dialog, the menu's fade-in
// and veil, its credits mode, the options 51 updates after the click, Play
// for a new player (the story) and for one who has seen it (the map, then
// the level), and Quit, which ends the program with exit code 0. The menu
// at rest and in credits mode are kept as screenshots for a reader.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "game/bar/LevelManager.h"
#include "game/board/Board.h"
#include "game/dialogs/DemoDialog.h"
#include "game/dialogs/MenuDialog.h"
#include "game/dialogs/NameDialog.h"
#include "game/dialogs/SureDialog.h"
#include "game/screens/ComicsScreen.h"
#include "game/screens/MainScreen.h"
#include "game/screens/MapScreen.h"
#include "game/screens/TitleScreen.h"
#include "game/services/ProfileManager.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Shell.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"
#include "tests/game/support/GameRunSupport.h"

namespace alembra::test {
namespace {

namespace fs = std::filesystem;

// From a level back to the menu: Escape, the in-game menu's main menu
// button, and its question answered yes.
void LeaveLevel(GameRun& app) {
  app.PumpUpdates(150);
  PressKey(app, VK_ESCAPE);
  ASSERT_TRUE(app.PumpUntil([&] { return app.GetDialog(MenuDialog::kDialogId) != nullptr; }));
  auto* menu = dynamic_cast<MenuDialog*>(app.GetDialog(MenuDialog::kDialogId));
  ASSERT_NE(menu, nullptr);
  app.PumpUpdates(30);
  ClickWidget(app, menu->Buttons()[MenuDialog::MAIN_MENU_BUTTON_ID]);
  ASSERT_TRUE(app.PumpUntil([&] { return app.GetDialog(SureDialog::kDialogId) != nullptr; }));
  auto* sure = dynamic_cast<SureDialog*>(app.GetDialog(SureDialog::kDialogId));
  ASSERT_NE(sure, nullptr);
  app.PumpUpdates(30);
  ClickWidget(app, sure->mFirstButton);
  ASSERT_TRUE(app.PumpUntil([&] { return app.mMainScreen != nullptr && app.GetDialogCount() == 0; }));
  // Shown, with its buttons enabled again.
  ASSERT_TRUE(app.PumpUntil([&] { return app.mMainScreen && app.mMainScreen->mMenuAlpha == 255; }));
  app.PumpUpdates(10);
}

TEST(MenuRun, TheMenuFadesInLeadsToTheStoryTheMapAndTheLevelAndQuits) {
  const fs::path start = fs::current_path();
  const fs::path folder = OutputFolder() / "menu";
  CopySample(folder, Install::Loose);
  GetProfileManager().profiles.clear();
  MainScreen::sFirstDraw = true;  // as in a new process
  const std::string shots = (ScreenshotFolder() / "menu-").string();
  {
    GameRun app(folder);
    // What the menu shows after each update.
    std::vector<int> alphas;
    int optionsChosenAt = -1, optionsOpenAt = -1, veilGoneAt = -1, veilStartAt = -1;
    app.mEachUpdate = [&] {
      MainScreen* m = app.mMainScreen;
      if (!m) return;
      if (alphas.empty() || alphas.back() != m->mMenuAlpha) alphas.push_back(m->mMenuAlpha);
      if (m->mAction == MainScreen::ACTION_OPTIONS && optionsChosenAt < 0) optionsChosenAt = app.mUpdateCount;
      if (optionsChosenAt >= 0 && optionsOpenAt < 0 && app.GetDialog(DemoDialog::kDialogId))
        optionsOpenAt = app.mUpdateCount;
      if (app.GetDialogCount() == 0 && veilStartAt < 0) veilStartAt = app.mUpdateCount;
      if (!m->mFadeIn && veilGoneAt < 0) veilGoneAt = app.mUpdateCount;
    };
    ASSERT_TRUE(app.Begin());
    ASSERT_TRUE(app.PumpUntil([&] { return app.mTitleScreen && app.mTitleScreen->mLoadingComplete; }));
    app.Click(512, 384);
    ASSERT_TRUE(app.PumpUntil([&] { return app.mMainScreen != nullptr; }));
    // The first start: the name dialog over the menu, cancelled.
    auto* name = dynamic_cast<NameDialog*>(app.GetDialog(NameDialog::kDialogId));
    ASSERT_NE(name, nullptr);
    app.PumpUpdates(60);
    EXPECT_FALSE(MainScreen::sFirstDraw);  // the first frame was left blank
    ClickWidget(app, name->mCancelButton);
    ASSERT_TRUE(app.PumpUntil([&] { return app.GetDialogCount() == 0; }, 200000));
    ASSERT_EQ(GetProfileManager().profiles.size(), 1u);

    // The fade-in: up to 254, then 255; the veil lifts over int parameter 66
    // (100 sample) updates from the dialog's close.
    ASSERT_TRUE(app.PumpUntil([&] { return veilGoneAt >= 0 && app.mMainScreen->mMenuAlpha == 255; }));
    ASSERT_GE(alphas.size(), 3u);
    EXPECT_EQ(alphas[alphas.size() - 2], 254);
    EXPECT_EQ(alphas.back(), 255);
    EXPECT_GE(veilGoneAt - veilStartAt, 100);
    EXPECT_LE(veilGoneAt - veilStartAt, 110);
    app.PumpUpdates(100);
    MainScreen* menu = app.mMainScreen;
    EXPECT_TRUE(app.Screenshot(shots + "1-at-rest.png"));

    // Credits mode: the characters fade out and the credits rise.
    ClickWidget(app, menu->Control(MainScreen::CREDITS_BUTTON));
    ASSERT_TRUE(app.PumpUntil([&] { return menu->InCreditsMode(); }));
    app.PumpUpdates(500);
    EXPECT_EQ(menu->mDecoration.GirlAlpha(), 0);
    EXPECT_TRUE(app.Screenshot(shots + "2-credits-mode.png"));
    ClickWidget(app, menu->Control(MainScreen::CREDITS_BUTTON));
    ASSERT_TRUE(app.PumpUntil([&] { return !menu->InCreditsMode() && menu->mDecoration.GirlAlpha() == 255; }));

    // Options: the dialog on the 51st update after the click.
    ClickWidget(app, menu->Control(MainScreen::OPTIONS_BUTTON));
    ASSERT_TRUE(app.PumpUntil([&] { return app.GetDialog(DemoDialog::kDialogId) != nullptr; }));
    EXPECT_EQ(optionsOpenAt - optionsChosenAt + 1, 51);
    auto* options = dynamic_cast<DemoDialog*>(app.GetDialog(DemoDialog::kDialogId));
    ASSERT_NE(options, nullptr);
    app.PumpUpdates(60);
    ClickWidget(app, options->mOkButton);
    ASSERT_TRUE(app.PumpUntil([&] { return app.GetDialogCount() == 0 && menu->mMenuAlpha == 255; }));
    app.PumpUpdates(10);

    // The logo opens the shortcut's site through the desktop's opener.
    Vireo::Widget* logo = menu->Control(MainScreen::LOGO);
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->mVisible);
    EXPECT_EQ(logo->mX, 9);
    EXPECT_EQ(logo->mY, 768 - logo->mHeight - 6);
    const fs::path opener = OutputFolder() / "opener", opened = OutputFolder() / "opened.txt";
    {
      std::ofstream script(opener);
      script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << opened.string() << "\"\n";
    }
    fs::permissions(opener, fs::perms::owner_all);
    win32::SetShellOpenProgram(opener.c_str());
    ClickWidget(app, logo);
    app.PumpUpdates(5);
    win32::WaitForShellPrograms();
    win32::SetShellOpenProgram(nullptr);
    std::ifstream in(opened);
    std::string address;
    std::getline(in, address);
    EXPECT_EQ(address, "https://alembra.example/");

    // Play for a new player: the story.
    ClickWidget(app, menu->Control(MainScreen::PLAY_BUTTON));
    ASSERT_TRUE(app.PumpUntil([&] { return app.mComicsScreen != nullptr; }));
    EXPECT_EQ(app.mComicsScreen->mStory, 0);
    EXPECT_EQ(app.mMainScreen, nullptr);
    // The story skipped: the first level.
    app.PumpUpdates(30);
    ClickWidget(app, app.mComicsScreen->mSkipLink);
    ASSERT_TRUE(app.PumpUntil([&] { return app.mBoard != nullptr; }));
    EXPECT_EQ(GetLevelManager().level, 1);
    EXPECT_EQ(GetLevelManager().episode, 1);
    LeaveLevel(app);

    // A player who has seen the story: the map, then the level.
    GetProfileManager().GetCurrentProfile().introSeen = true;
    ASSERT_TRUE(GetProfileManager().SaveProfiles());
    menu = app.mMainScreen;
    ClickWidget(app, menu->Control(MainScreen::PLAY_BUTTON));
    ASSERT_TRUE(app.PumpUntil([&] { return app.mMapScreen != nullptr; }));
    EXPECT_EQ(app.mComicsScreen, nullptr);
    app.PumpUpdates(30);
    ClickWidget(app, app.mMapScreen->ExitButton(MapScreen::kExitPlay));
    ASSERT_TRUE(app.PumpUntil([&] { return app.mBoard != nullptr; }));
    EXPECT_EQ(app.mComicsScreen, nullptr);
    EXPECT_EQ(GetLevelManager().level, 1);
    EXPECT_EQ(GetLevelManager().episode, 1);
    LeaveLevel(app);

    // Quit: the program ends at once, without an error.
    ClickWidget(app, app.mMainScreen->Control(MainScreen::QUIT_BUTTON));
    ASSERT_TRUE(app.PumpUntil([&] { return app.mShutdown.load(); }));
    EXPECT_EQ(app.mExitCode, 0);
    app.Finish();
  }
  fs::current_path(start);
  win32::ResetMessageQueue();
}

}  // namespace
}  // namespace alembra::test
