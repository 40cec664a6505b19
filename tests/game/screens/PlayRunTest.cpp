// A whole run into a level: the main menu, the episode map, the placeholder
// bar level of episode 1 won in developer mode (the map then offers level 2
// and the statistics log says "Level ended."), then level 2 left through
// Escape, the in-game menu and its main menu button ("Level aborted!"). The
// paused board is kept as a screenshot for a reader to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/DialogButton.h"
#include "game/bar/LevelManager.h"
#include "game/board/Board.h"
#include "game/dialogs/MenuDialog.h"
#include "game/dialogs/NameDialog.h"
#include "game/dialogs/SureDialog.h"
#include "game/screens/MainScreen.h"
#include "game/screens/MapScreen.h"
#include "game/screens/TitleScreen.h"
#include "game/services/ProfileManager.h"
#include "game/services/StatisticsLog.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"
#include "tests/game/support/GameRunSupport.h"

namespace alembra::test {
namespace {

namespace fs = std::filesystem;

std::string Slashed(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

TEST(PlayRun, APlaceholderLevelWonInDeveloperModeAndOneLeftForTheMenu) {
  const fs::path start = fs::current_path();
  const fs::path folder = OutputFolder() / "play";
  CopySample(folder, Install::Loose);
  GetProfileManager().profiles.clear();
  std::string logPath;
  {
    GameRun app(folder);
    ASSERT_TRUE(app.Begin());
    ASSERT_TRUE(app.PumpUntil([&] { return app.mTitleScreen && app.mTitleScreen->mLoadingComplete; }));
    app.Click(512, 384);
    ASSERT_TRUE(app.PumpUntil([&] { return app.mMainScreen != nullptr; }));
    if (auto* name = dynamic_cast<NameDialog*>(app.GetDialog(3))) {
      app.PumpUpdates(30);
      ClickWidget(app, name->mCancelButton);
      ASSERT_TRUE(app.PumpUntil([&] { return app.GetDialog(3) == nullptr; }, 200000));
    }
    // A player at the first level who has seen the introduction.
    ProfileManager& profiles = GetProfileManager();
    ASSERT_FALSE(profiles.profiles.empty());
    profiles.GetCurrentProfile().level = 1;
    profiles.GetCurrentProfile().episode = 1;
    profiles.GetCurrentProfile().introSeen = true;
    ASSERT_TRUE(profiles.SaveProfiles());

    // Menu, map, play.
    app.PumpUpdates(30);
    ClickWidget(app, app.mMainScreen->Control(MainScreen::PLAY_BUTTON));
    ASSERT_TRUE(app.PumpUntil([&] { return app.mMapScreen != nullptr; }));
    app.PumpUpdates(30);
    ClickWidget(app, app.mMapScreen->ExitButton(MapScreen::kExitPlay));
    ASSERT_TRUE(app.PumpUntil([&] { return app.mBoard != nullptr; }));
    Board* board = app.mBoard;
    EXPECT_EQ(board->mMode, Board::MODE_BAR);
    EXPECT_EQ(GetLevelManager().level, 1);
    EXPECT_EQ(GetLevelManager().episode, 1);
    app.PumpUpdates(150);  // past the fade-in
    ExpectWholeOnScreen(board->mMenuButton, "the menu button");
    ExpectWholeOnScreen(board->mStartButton, "the start button");
    EXPECT_TRUE(app.Screenshot((ScreenshotFolder() / "play-1-level.png").string()));

    // Paused, the game dims under the pause line; a click resumes it.
    board->Pause();
    app.PumpUpdates(100);
    EXPECT_TRUE(app.Screenshot((ScreenshotFolder() / "play-2-paused.png").string()));
    app.Click(512, 600);
    app.PumpUpdates(5);
    EXPECT_FALSE(board->mPaused);

    // The developer code, then the winning key: the map at level 2.
    for (char c : std::string(Board::kDeveloperCode)) PressKey(app, c - 'a' + 'A');
    app.PumpUpdates(5);
    EXPECT_TRUE(GetLevelManager().developerMode);
    PressKey(app, Board::kWinKey);
    ASSERT_TRUE(app.PumpUntil([&] { return app.mMapScreen != nullptr; }));
    EXPECT_EQ(app.mBoard, nullptr);
    EXPECT_EQ(app.mMapScreen->mEntryMode, 1);
    EXPECT_EQ(app.mMapScreen->mLevel, 2);
    EXPECT_EQ(app.mMapScreen->mEpisode, 1);
    EXPECT_EQ(GetProfileManager().GetCurrentProfile().level, 2);
    EXPECT_EQ(GetLevelManager().goalResult, 1);

    // Level 2, left through Escape and the in-game menu.
    app.PumpUpdates(30);
    ClickWidget(app, app.mMapScreen->ExitButton(MapScreen::kExitPlay));
    ASSERT_TRUE(app.PumpUntil([&] { return app.mBoard != nullptr; }));
    EXPECT_EQ(GetLevelManager().level, 2);
    app.PumpUpdates(150);
    PressKey(app, VK_ESCAPE);
    ASSERT_TRUE(app.PumpUntil([&] { return app.GetDialog(MenuDialog::kDialogId) != nullptr; }));
    auto* menu = dynamic_cast<MenuDialog*>(app.GetDialog(MenuDialog::kDialogId));
    ASSERT_NE(menu, nullptr);
    app.PumpUpdates(30);
    EXPECT_TRUE(app.Screenshot((ScreenshotFolder() / "play-3-menu.png").string()));
    ClickWidget(app, menu->Buttons()[MenuDialog::MAIN_MENU_BUTTON_ID]);
    // The question, answered Yes: the screen fades to black, then the menu.
    ASSERT_TRUE(app.PumpUntil([&] { return app.GetDialog(SureDialog::kDialogId) != nullptr; }));
    auto* sure = dynamic_cast<SureDialog*>(app.GetDialog(SureDialog::kDialogId));
    ASSERT_NE(sure, nullptr);
    app.PumpUpdates(30);
    ClickWidget(app, sure->mFirstButton);
    ASSERT_TRUE(app.PumpUntil([&] { return app.mMainScreen != nullptr; }));
    EXPECT_EQ(app.mBoard, nullptr);
    EXPECT_EQ(app.GetDialog(MenuDialog::kDialogId), nullptr);
    app.PumpUpdates(10);  // the board and the menu are deleted after the pass that closed them
    logPath = Slashed(StatisticsLog::LogPath());
    app.Finish();
  }
  std::ifstream in(logPath, std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), {});
  const std::size_t ended = log.rfind("Level ended.");
  const std::size_t aborted = log.rfind("Level aborted!");
  ASSERT_NE(ended, std::string::npos) << log;
  ASSERT_NE(aborted, std::string::npos) << log;
  EXPECT_LT(ended, aborted);
  fs::current_path(start);
}

}  // namespace
}  // namespace alembra::test
