// The play widget with mini-game 1's calls recorded: starting a level,
// the fade-in, what reaches the managers, the pause and the dim, the fade-out
// and the close, the hint button, and the developer code.

#include <gtest/gtest.h>

#include "framework/graphics/Graphics.h"
#include "framework/widgets/ButtonWidget.h"
#include "game/bar/CInfoPanel.h"
#include "game/effects/CEffect.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectType.h"
#include "game/minigames/CMG2Puzzle.h"
#include "game/screens/MapScreen.h"
#include "game/services/StatisticsLog.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/game/minigames/MiniGameCallLog.h"

namespace alembra::test {
namespace {

// The cases share one board and the singleton managers, so the checks after the loop read what
// each accepted mode left behind: "Start 3" from mode 1, number 4 from mode 2, level 2 and episode
// 3 from mode 0. The refused modes come last, so a change they made to the mode would show.
TEST_F(BoardTest, StartLevelSetsTheAnswerStartsTheModeAndLogsTheStart) {
  auto* board = new Board(mApp.get());
  mApp->mBoard = board;
  // clang-format off
  const struct { int mode, a, b; bool started; } cases[] = {
    {1, -1, 3, true}, {2, -1, 4, true}, {0, 2, 3, true}, {3, 1, 1, false}, {-1, 1, 1, false},
  };
  // clang-format on
  for (const auto& c : cases) {
    // A value other than -1 goes in before each case, so the -1 read back must come from
    // StartLevel itself, for the refused modes too.
    board->mSureAnswer = 1;
    // Without this the gameplay bucket of the mode 0 case would carry over, and the refused modes
    // after it could not be seen to leave the interface's time running.
    GetStatisticsLog().LogLevelEnd(true);  // back to the interface's time
    EXPECT_EQ(board->StartLevel(c.mode, c.a, c.b), c.started) << c.mode;
    EXPECT_EQ(board->mSureAnswer, -1);
    EXPECT_EQ(GetStatisticsLog().CurrentBucket(), c.started ? StatisticsLog::kGameplay : StatisticsLog::kInterface);
  }
  EXPECT_EQ(MG1Calls().Count("Start 3"), 1);
  EXPECT_EQ(GetMG2Manager().mNumber, 4);
  EXPECT_EQ(GetMG2Manager().mPicture, 2);
  const LevelManager& level = GetLevelManager();
  EXPECT_TRUE(level.active);
  EXPECT_EQ(level.level, 2);
  EXPECT_EQ(level.episode, 3);
  ASSERT_NE(level.infoPanel, nullptr);
  EXPECT_FALSE(level.infoPanel->mAnimationDone);
  EXPECT_EQ(board->mMode, Board::MODE_BAR);  // a refused mode changes nothing
}

TEST_F(BoardTest, FadesInOverInt66Updates) {
  Hook().SetInt(66, 4);
  Board* board = NewBoard(1, -1, 2);
  Vireo::MemoryImage screen;
  screen.Create(1024, 768);
  Vireo::Graphics g(&screen);
  // With int 66 at 4 each update adds 1/4, and the first draw comes before any update: 0, 0.25,
  // 0.5, 0.75. The -1 entries are no fade values but mark the frames where the overlay must stay
  // collapsed.
  const float fades[] = {0.0f, 0.25f, 0.5f, 0.75f, -1.0f, -1.0f};
  for (float fade : fades) {
    // The order matters: the board's Draw lays the overlay out, the checks read it, the overlay's
    // own Draw collapses it, and Update moves the fade on. A width of 0 in the fifth frame then
    // shows that the board did not lay it out again.
    board->Draw(&g);
    if (fade < 0) {
      EXPECT_EQ(board->mOverlay.mWidth, 0) << "no veil once faded in";
    } else {
      EXPECT_EQ(board->mOverlay.mWidth, 1024);
      EXPECT_EQ(board->mOverlay.mHeight, 768);
      EXPECT_FLOAT_EQ(board->mOverlay.mFade, fade);
    }
    board->mOverlay.Draw(&g);  // collapses it again
    board->Update();
  }
  // An effect that notes each draw layer asked of it.
  struct LayerLog : CEffect {
    std::vector<int>* layers;
    LayerLog(int id, std::vector<int>* log) : CEffect(id), layers(log) {}
    void Draw(Vireo::Graphics*, int layer) override { layers->push_back(layer); }
  };
  std::vector<int> layers;
  // The factory and its effect hold the address of the local vector, so both must be gone before
  // the test returns; the last two lines see to that.
  GetEffectManager().SetFactory(
      [&layers](int, double, double, const EffectArgs&) { return new LayerLog(GetEffectManager().NextId(), &layers); });
  ASSERT_NE(GetEffectManager().AddEffect(EFFECT_STAR_LOOP, 0, 0), -1);
  board->Draw(&g);
  // This has to be an ASSERT: with fewer than two entries, end() - 2 below would point before the
  // start of the vector.
  ASSERT_GE(layers.size(), 2u);
  const std::vector<int> passes(layers.end() - 2, layers.end());
  EXPECT_EQ(passes, (std::vector<int>{14, 0}));
  GetEffectManager().RemoveAll();
  GetEffectManager().SetFactory(nullptr);
}

// Three rounds each send one Update and one UpdateF: free, under a dialog, and paused. Only the
// free round's Update may arrive, but all three UpdateF calls, hence the counts 1 and 3.
TEST_F(BoardTest, UpdatesReachTheManagerOnlyWithoutADialogFractionalUpdatesAlways) {
  for (int mode : {1}) {
    Board* board = NewBoard(mode, -1, 1);
    MiniGameCallLog& log = MG1Calls();
    log.Clear();
    board->Update();
    board->UpdateF(1.0f);
    mApp->mOpenDialogs = 1;
    board->Update();
    board->UpdateF(1.0f);
    // The dialog is taken away before the pause is set, so in the third round the pause alone
    // holds the update back.
    mApp->mOpenDialogs = 0;
    board->mPaused = true;
    board->Update();
    board->UpdateF(1.0f);
    EXPECT_EQ(log.Count("Update"), 1) << mode;
    EXPECT_EQ(log.Count("UpdateF"), 3) << mode;
    board->mPaused = false;
    board->MouseMove(5, 6);
    board->MouseDrag(7, 8);
    board->MouseDown(9, 10, 2);
    board->MouseUp(11, 12, 1);
    // Only the last four entries are compared, since the log still holds the updates. A drag
    // arrives as a plain move, a press keeps its button, and a release loses it.
    const std::vector<std::string> tail(log.Calls().end() - 4, log.Calls().end());
    EXPECT_EQ(tail, (std::vector<std::string>{"MouseMove 5 6", "MouseMove 7 8", "MouseDown 9 10 2", "MouseUp 11 12"}));
    board->Close();
    mApp->mBoard = nullptr;
  }
}

TEST_F(BoardTest, MiniGame2GetsUpdatesOnlyWithoutADialogFramesAlwaysAndTheMouse) {
  // One flame of four frames at one frame per hundredth: it counts the
  // updates in its timer list and the frames in its frame.
  Hook().SetInt(104, 1);
  Hook().SetArray(290, std::vector<Vireo::Point>{{50, 50}});
  Hook().SetFPoint(39, Vireo::FPoint(1.0, 1.0));
  Hook().Apply();
  // Four rows and one column cut the 8 x 32 image into four cels of 8 x 8, the flame's frames.
  auto flame = PaintedImage(8, 32, [](int, int) { return 0xFFFFFFFFu; }, 4, 1);
  // The global only borrows the image that this test owns, so it is set back to null at the end,
  // before the image is destroyed.
  IMAGE_MAP_FLAME = flame.get();
  Board* board = NewBoard(2, -1, 1);
  MG2Manager& mg2 = GetMG2Manager();
  ASSERT_TRUE(mg2.mActive);
  CBaseClass* first = mg2.mFlames[0].get();
  ASSERT_NE(first, nullptr);
  // Ticks counted while the level started are dropped, so the count below covers just the three
  // rounds.
  first->mTimers.Clear();
  board->Update();
  board->UpdateF(1.0f);
  mApp->mOpenDialogs = 1;
  board->Update();
  board->UpdateF(1.0f);
  mApp->mOpenDialogs = 0;
  board->mPaused = true;
  board->Update();
  board->UpdateF(1.0f);
  EXPECT_EQ(first->mTimers.GetTickCount(), 1);
  // Three UpdateF calls of one hundredth at one frame each give 3, which is also the last index of
  // four frames, so the result does not depend on wrapping round.
  EXPECT_FLOAT_EQ(first->mFrame, 3.0f);
  board->mPaused = false;
  const struct { int kind; void (*send)(Board*); int x, y, button; } events[] = {
    {CBaseClass::MOUSE_MOVE, [](Board* b) { b->MouseMove(5, 6); }, 5, 6, 0},
    {CBaseClass::MOUSE_MOVE, [](Board* b) { b->MouseDrag(7, 8); }, 7, 8, 0},
    {CBaseClass::MOUSE_DOWN, [](Board* b) { b->MouseDown(9, 10, 2); }, 9, 10, 2},
    {CBaseClass::MOUSE_UP, [](Board* b) { b->MouseUp(11, 12, 1); }, 11, 12, 0},
  };
  for (const auto& e : events) {
    e.send(board);
    EXPECT_EQ(mg2.mPuzzle->mMouseX, e.x);
    EXPECT_EQ(mg2.mPuzzle->mMouseY, e.y);
    EXPECT_EQ(mg2.mPuzzle->mMouseButton, e.button);
  }
  board->Close();
  mApp->mBoard = nullptr;
  EXPECT_FALSE(mg2.mActive);
  EXPECT_EQ(mg2.mPuzzle, nullptr);
  IMAGE_MAP_FLAME = nullptr;
}

TEST_F(BoardTest, PauseIsRefusedUnderADialogAndShowsItsLineOverTheDim) {
  Hook().SetFloat(961, 0.5f);  // dim depth
  Hook().SetFloat(962, 0.2f);  // dim per hundredth
  Board* board = NewBoard(1, -1, 2);
  Vireo::MemoryImage screen;
  screen.Create(1024, 768);
  Vireo::Graphics g(&screen);
  FixedWidthFont header;
  FONT_HEADER = &header;
  Hook().SetString(37, L"Paused");
  mApp->mOpenDialogs = 1;
  EXPECT_FALSE(board->Pause());
  // The flag is set directly because Pause() has just refused; this way Draw's own check for a
  // dialog is tested as well.
  board->mPaused = true;  // as if paused before the dialog opened
  board->Draw(&g);
  board->mOverlay.Draw(&g);
  EXPECT_EQ(header.drawn, L"");  // no pause line under a dialog
  board->mPaused = false;
  board->mDim = 0.0f;
  mApp->mOpenDialogs = 0;
  EXPECT_TRUE(board->Pause());
  MG1Calls().Clear();
  // clang-format off
  const float dims[] = {0.2f, 0.4f, 0.5f, 0.5f};
  // clang-format on
  for (float dim : dims) {
    // From 0 the dim grows by 0.2 a call: 0.2, 0.4, then 0.6 is held at the depth of 0.5. The
    // overlay gets the complement, so a dim of 0.2 is a fade of 0.8.
    board->UpdateF(1.0f);
    EXPECT_FLOAT_EQ(board->mDim, dim);
    board->Draw(&g);
    EXPECT_TRUE(board->mOverlay.mPauseText);
    EXPECT_TRUE(board->mOverlay.mRedrawGame);
    EXPECT_FLOAT_EQ(board->mOverlay.mFade, 1.0f - dim);
    // The test font appends every text it draws; without clearing, the second round would read
    // "PausedPaused".
    header.drawn.clear();
    board->mOverlay.Draw(&g);
    EXPECT_FALSE(board->mOverlay.mPauseText);  // one draw
    EXPECT_EQ(header.drawn, L"Paused");        // string 37 over the veil
  }
  // The overlay repaints the game under the dim; the board itself does not.
  EXPECT_EQ(MG1Calls().Count("Draw"), 4);
  // A click resumes and reaches nothing else; the dim then lifts.
  board->MouseDown(10, 10, 1);
  EXPECT_FALSE(board->mPaused);
  EXPECT_EQ(MG1Calls().Count("MouseDown 10 10 1"), 0);
  board->UpdateF(1.0f);
  EXPECT_FLOAT_EQ(board->mDim, 0.3f);
  board->Draw(&g);
  EXPECT_FALSE(board->mOverlay.mPauseText);
  EXPECT_FLOAT_EQ(board->mOverlay.mFade, 0.7f);
  FONT_HEADER = nullptr;
}

TEST_F(BoardTest, AFadeOutEndsInOneCloseOfTheBoard) {
  Hook().SetInt(66, 40);
  Hook().SetFloat(118, 10.0f);
  Board* board = NewBoard(1, -1, 2);
  // With int 66 above zero this only begins the fade-out and disables the menu button; the board
  // stays the app's until the countdown ends in Update.
  mApp->CloseBoard(9, false);
  EXPECT_TRUE(board->mFading);
  EXPECT_TRUE(board->mMenuButton->mDisabled);
  for (int i = 0; i < 3; ++i) board->Update();
  EXPECT_EQ(mApp->mBoard, board);
  EXPECT_FLOAT_EQ(board->mFadeCountdown, 10.0f);
  board->Update();  // 40 - 4 x 10: the countdown ends, the map follows
  EXPECT_EQ(mApp->mBoard, nullptr);
  ASSERT_NE(mApp->mMapScreen, nullptr);
  EXPECT_EQ(mApp->mMapScreen->mEntryMode, 3);
  // Updates can still reach a closed board before it is deleted. They must not close it again,
  // which the single Clear shows.
  for (int i = 0; i < 5; ++i) board->Update();  // still queued for deletion
  EXPECT_EQ(MG1Calls().Count("Clear"), 1);
  mApp->mMapScreen->Close();
  mApp->mMapScreen = nullptr;
  // A step that is not positive still ends the countdown.
  Hook().SetFloat(118, -1.0f);
  Board* second = NewBoard(2, -1, 1);
  mApp->CloseBoard(10, false);
  // The limit of 40 updates makes a countdown that never ends fail the test instead of hanging it.
  for (int i = 0; i < 40 && mApp->mBoard; ++i) second->Update();
  EXPECT_EQ(mApp->mBoard, nullptr);
}

TEST_F(BoardTest, CloseTakesButtonsOverlayAndBoardOffAndClearsTheManagers) {
  Board* board = NewBoard(0, 1, 1);
  GetEffectManager().SetFactory(
      [](int, double, double, const EffectArgs&) { return new CEffect(GetEffectManager().NextId()); });
  // One live effect is planted first, so the count of 0 at the end shows that Close removed it.
  ASSERT_NE(GetEffectManager().AddEffect(EFFECT_STAR_LOOP, 0, 0), -1);
  GetEffectManager().SetFactory(nullptr);
  Vireo::WidgetManager* manager = mApp->mWidgetManager;
  // The same five widgets are checked before and after Close, so their absence later cannot come
  // from never having been added. The overlay is a member of the board, hence its address.
  for (Vireo::Widget* w :
       {static_cast<Vireo::Widget*>(board), static_cast<Vireo::Widget*>(board->mMenuButton),
        static_cast<Vireo::Widget*>(board->mStartButton), static_cast<Vireo::Widget*>(board->mMG1Button),
        static_cast<Vireo::Widget*>(&board->mOverlay)})
    EXPECT_TRUE(manager->HasWidget(w));
  EXPECT_EQ(board->mMG1Button->mId, 3);
  EXPECT_TRUE(board->mStartButton->mVisible);
  board->Close();
  for (Vireo::Widget* w :
       {static_cast<Vireo::Widget*>(board), static_cast<Vireo::Widget*>(board->mMenuButton),
        static_cast<Vireo::Widget*>(board->mStartButton), static_cast<Vireo::Widget*>(board->mMG1Button),
        static_cast<Vireo::Widget*>(&board->mOverlay)})
    EXPECT_FALSE(manager->HasWidget(w));
  mApp->mBoard = nullptr;
  EXPECT_FALSE(GetLevelManager().active);
  EXPECT_EQ(GetLevelManager().levelState, LevelManager::LEVEL_NONE);
  EXPECT_EQ(GetLevelManager().infoPanel, nullptr);
  EXPECT_EQ(MG1Calls().Count("Clear"), 1);
  EXPECT_FALSE(GetMG2Manager().mActive);
  EXPECT_EQ(GetEffectManager().GetCount(), 0);
}

TEST_F(BoardTest, TheHintButtonSlidesInFromInt53ToPoint50) {
  Hook().SetInt(53, -100);
  Hook().SetPoint(50, Vireo::Point(20, 600));
  Hook().SetFloat(960, 30.0f);
  Board* board = NewBoard(1, -1, 3);
  Vireo::ButtonWidget* hint = board->mMG1Button;
  ASSERT_NE(hint, nullptr);
  EXPECT_FALSE(hint->mVisible);
  // Both values are set away from their resting state so that the reset by ShowMG1Button can be
  // seen.
  GetMG1Manager().mBlinking = true;
  GetMG1Manager().mIdleTime = 0.5f;
  board->ShowMG1Button();
  EXPECT_TRUE(hint->mVisible);
  EXPECT_FALSE(hint->mDisabled);
  EXPECT_FALSE(GetMG1Manager().mBlinking);
  EXPECT_EQ(GetMG1Manager().mIdleTime, 0.0f);
  const int xs[] = {-100, -70, -40, -10, 20, 20};
  // Position is checked before each step, so the first entry is the start itself. At 30 a
  // hundredth the button goes from -100 to 20 in four steps and then stays there.
  for (int x : xs) {
    EXPECT_EQ(hint->mX, x);
    EXPECT_EQ(hint->mY, 600);
    EXPECT_EQ(board->IsMG1ButtonAtRest(), x == 20);
    board->UpdateF(1.0f);
  }
  // Disabled after the search, it slides out again.
  GetMG1Manager().mState = 4;
  board->DisableMG1Button();
  // Two hundredths at 30 take it from 20 back to -40.
  board->UpdateF(2.0f);
  EXPECT_EQ(hint->mX, -40);
  // Number 1 shows it at its place at once.
  board->Close();
  Board* first = NewBoard(1, -1, 1);
  first->ShowMG1Button();
  EXPECT_EQ(first->mMG1Button->mX, 20);
}

TEST_F(BoardTest, EnablingTheHintButtonColoursItAndStartsTheBlink) {
  // The eight numbers are two colours of four components: the first four become the button's
  // colour 0, the last four its colour 1.
  Hook().SetArray(892, std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8});
  Board* board = NewBoard(1, -1, 2);
  Vireo::ButtonWidget* hint = board->mMG1Button;
  board->EnableMG1Button();  // not shown: nothing
  EXPECT_TRUE(hint->mDisabled);
  EXPECT_EQ(MG1Calls().Count("StartHintBlink"), 0);
  board->ShowMG1Button();
  // The button is disabled and stripped of its image so that EnableMG1Button has to restore both.
  hint->SetDisabled(true);
  hint->mUpImage = nullptr;
  board->EnableMG1Button();
  EXPECT_FALSE(hint->mDisabled);
  EXPECT_EQ(hint->mUpImage, IMAGE_MAIN_BTN_NORMAL_SHORT);
  EXPECT_EQ(hint->GetColor(0).ToInt(), Vireo::Color(1, 2, 3, 4).ToInt());
  EXPECT_EQ(hint->GetColor(1).ToInt(), Vireo::Color(5, 6, 7, 8).ToInt());
  EXPECT_EQ(MG1Calls().Count("StartHintBlink"), 1);
  EXPECT_TRUE(GetMG1Manager().mBlinking);
  // Hovering it stops the blink.
  hint->mIsOver = true;
  board->Update();
  EXPECT_FALSE(GetMG1Manager().mBlinking);
}

TEST_F(BoardTest, APressOfTheHintButtonAsksForAHint) {
  Hook().SetPoint(50, Vireo::Point(20, 600));
  Hook().SetInt(53, -100);
  Board* board = NewBoard(1, -1, 1);
  board->ShowMG1Button();
  Vireo::ButtonWidget* hint = board->mMG1Button;
  // clang-format off
  const struct { bool atRest, works, disabledAfter; } cases[] = {
    {true, true, true}, {true, false, false}, {false, true, false},
  };
  // clang-format on
  for (const auto& c : cases) {
    // The first case leaves the button disabled, so each case enables it afresh.
    hint->SetDisabled(false);
    hint->Move(c.atRest ? 20 : 0, 600);
    // A hint works while a requested object is still to be found.
    auto& object = GetMG1Manager().mSlotObjects[0];
    object = std::make_unique<CMG1Ingredient>(0);
    object->mRequested = c.works;
    // The log runs on across the cases, so each compares with its own count before the press.
    // UseHint is called in all three, but the button is disabled only when it is at rest and the
    // hint works.
    const int before = MG1Calls().Count("UseHint");
    board->ButtonDepress(Board::MG1_BUTTON_ID);
    EXPECT_EQ(MG1Calls().Count("UseHint"), before + 1);
    EXPECT_EQ(hint->mDisabled, c.disabledAfter);
    if (c.disabledAfter) {
      EXPECT_EQ(hint->GetColor(0).ToInt(), Vireo::Color(122, 122, 122).ToInt());
    }
  }
}

TEST_F(BoardTest, TheDeveloperCodeTogglesDeveloperMode) {
  Board* board = NewBoard(0, 1, 1);
  auto type = [&](const char* text) {
    // Key codes of letters are those of the capitals, so 'e' is sent as 'E': 101 - 97 + 65 = 69.
    for (const char* c = text; *c; ++c) board->KeyDown(*c - 'a' + 'A');
  };
  type("elixi");
  EXPECT_FALSE(GetLevelManager().developerMode);
  type("r");
  EXPECT_TRUE(GetLevelManager().developerMode);
  type("elxir");  // a wrong letter starts again
  EXPECT_TRUE(GetLevelManager().developerMode);
  // The second e counts as a new first letter, so "lixir" completes the code and switches the mode
  // off. Had it thrown the progress away, the mode would still be on.
  type("eelixir");  // an e after an e starts the code again
  EXPECT_FALSE(GetLevelManager().developerMode);
  board->KeyDown(Board::kLoseKey);  // not in developer mode: nothing
  EXPECT_EQ(mApp->mBoard, board);
}

}  // namespace
}  // namespace alembra::test
