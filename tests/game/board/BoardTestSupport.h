#pragma once
// An application that is not started, for the play widget's tests: its
// widget manager, a count of open dialogs the test sets, and a board added
// to the manager as the game adds it.

#include <memory>

#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/board/Board.h"
#include "game/minigames/CMG1Ingredient.h"
#include "game/screens/MapScreen.h"
#include "tests/game/bar/BarTestSupport.h"
#include "tests/game/minigames/MiniGameCallLog.h"

namespace alembra::test {

class BoardApp : public GameApp {
 public:
  BoardApp() { mOnlyAllowOneCopyToRun = false; }
  ~BoardApp() override {
    if (mBoard) mBoard->Close();
    mBoard = nullptr;
    // The screens a closed board leads to.
    if (mMapScreen) mMapScreen->Close();
    mMapScreen = nullptr;
    ProcessSafeDeleteList();
  }
  int GetDialogCount() override { return mOpenDialogs + GameApp::GetDialogCount(); }
  void Popup(const std::string&) override {}
  int mOpenDialogs = 0;
};

class BoardTest : public BarTest {
 protected:
  void SetUp() override {
    BarTest::SetUp();
    WatchMG1Calls(true);  // the forwarding is watched through the calls
    mButtonImage = PaintedImage(64, 32, [](int, int) { return 0xFF808080u; });
    IMAGE_MAIN_BTN_NORMAL_SHORT = mButtonImage.get();
    mApp = std::make_unique<BoardApp>();
  }
  void TearDown() override {
    mApp.reset();
    IMAGE_MAIN_BTN_NORMAL_SHORT = nullptr;
    BarTest::TearDown();
  }
  // A board as the application makes one: started, then added.
  Board* NewBoard(int mode, int a, int b) {
    auto* board = new Board(mApp.get());
    mApp->mBoard = board;
    board->StartLevel(mode, a, b);
    board->Resize(0, 0, 1024, 768);
    mApp->mWidgetManager->AddWidget(board);
    return board;
  }
  std::unique_ptr<Vireo::MemoryImage> mButtonImage;
  std::unique_ptr<BoardApp> mApp;
};

}  // namespace alembra::test
