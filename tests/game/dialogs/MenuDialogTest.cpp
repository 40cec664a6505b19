// The in-game menu over the play widget, the restart dialog after a lost
// level and the yes/no confirmation: what each answer does to the level,
// the music, the focus and the open dialogs.

#include "framework/graphics/Graphics.h"
#include "game/bar/CInfoPanel.h"
#include "game/board/Board.h"
#include "game/dialogs/DemoDialog.h"
#include "game/dialogs/InfoDialog.h"
#include "game/dialogs/MenuDialog.h"
#include "game/dialogs/RestartDialog.h"
#include "game/dialogs/SureDialog.h"
#include "game/screens/MainScreen.h"
#include "tests/game/dialogs/DialogTestSupport.h"

namespace alembra::test {
namespace {

// Drives the in-game menu, the restart dialog and the yes/no question over a running level and
// checks what each answer does. The menu and its question talk through the board: mSureAnswer is
// -1 while no answer is pending, 0 after No and 1 after Yes, and the menu reacts to it on a later
// update. A pressed menu button first fades the menu out, then its question or options open, so
// the helpers step frames until a state is reached and give up after a fixed number. Tests that
// end on the main menu lose the board and set board_ to null.
class BoardDialogs : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    board_ = new Board(app_.get());
    app_->mBoard = board_;
    app_->mWidgetManager->AddWidget(board_);
    board_->StartLevel(0, 3, 2);
    // Drops the calls logged while the level started, so Music() reports only what the test itself
    // causes.
    app_->mMusic->Clear();
  }
  MenuDialog* OpenMenu() {
    auto* menu = new MenuDialog(L"", L"");
    GameDialog::Open(menu, IMAGE_DIALOG_BOX);
    Settle(menu);
    return menu;
  }
  // Steps until the menu is shown again (or the guard ends).
  void Settle(MenuDialog* menu) {
    // STATE_SHOWN alone is too early: the menu's fade-in ends at alpha 254 with the state already
    // shown, and only the next update sets 255 and enables the buttons. A click before that would
    // meet disabled buttons.
    for (int i = 0; i < 100 && !(menu->mState == GameDialog::STATE_SHOWN && menu->mAlpha == 255); ++i) Step();
  }
  // Null both when no dialog has this id and when the one that has it is of another type.
  SureDialog* Confirmation() { return dynamic_cast<SureDialog*>(app_->GetDialog(SureDialog::kDialogId)); }
  // Presses a menu button and steps until its confirmation is open.
  SureDialog* Ask(MenuDialog* menu, int button) {
    // The question does not open on the click but once the menu has faded out, hence the steps. If
    // it never opens the result is null, so callers assert on it before use.
    Click(menu->Buttons()[button]);
    for (int i = 0; i < 100 && !Confirmation(); ++i) Step();
    return Confirmation();
  }
  std::string Music() {
    std::string s;
    for (const std::string& c : app_->mMusic->Calls()) s += (s.empty() ? "" : "; ") + c;
    return s;
  }
  bool AllEnabled(MenuDialog* menu) {
    for (Vireo::ButtonWidget* b : menu->Buttons())
      if (b->mDisabled) return false;
    return true;
  }
  Board* board_ = nullptr;
};

TEST_F(BoardDialogs, ResumeGivesTheBoardTheFocus) {
  MenuDialog* menu = OpenMenu();
  // Puts the focus on the menu first, so that finding it on the board at the end shows that Resume
  // moved it.
  app_->mWidgetManager->SetFocus(menu);
  Click(menu->Buttons()[MenuDialog::RESUME_BUTTON_ID]);
  EXPECT_FALSE(AllEnabled(menu));
  for (int i = 0; i < 40 && app_->GetDialogCount() > 0; ++i) Step();
  EXPECT_EQ(app_->GetDialogCount(), 0);
  EXPECT_EQ(app_->mWidgetManager->mFocusWidget, board_);
}

TEST_F(BoardDialogs, OptionsThenOkFadesTheMenuBackInEnabled) {
  MenuDialog* menu = OpenMenu();
  Click(menu->Buttons()[MenuDialog::OPTIONS_BUTTON_ID]);
  DemoDialog* options = nullptr;
  for (int i = 0; i < 40 && !options; ++i) {
    Step();
    options = dynamic_cast<DemoDialog*>(app_->GetDialog(DemoDialog::kDialogId));
  }
  ASSERT_NE(options, nullptr);
  // The menu stays in the dialog list while hidden, which is why the count below falls to 1 and
  // not 0 when the options close.
  EXPECT_EQ(menu->mState, GameDialog::STATE_HIDDEN);
  EXPECT_EQ(menu->mAlpha, 0);
  for (int i = 0; i < 20; ++i) Step();
  Click(options->mOkButton);
  for (int i = 0; i < 40 && app_->GetDialogCount() > 1; ++i) Step();
  EXPECT_EQ(app_->GetDialogCount(), 1);
  Settle(menu);
  EXPECT_EQ(menu->mAlpha, 255);
  EXPECT_TRUE(AllEnabled(menu));
}

TEST_F(BoardDialogs, RestartNoEnablesTheButtonsAtOnce) {
  MenuDialog* menu = OpenMenu();
  SureDialog* sure = Ask(menu, MenuDialog::RESTART_BUTTON_ID);
  ASSERT_NE(sure, nullptr);
  EXPECT_EQ(sure->mText, GetParams().GetString(20));
  EXPECT_EQ(board_->mSureAnswer, -1);
  // At 15 per step a fade-in takes 18 updates (0, 15, ... 255), so 20 steps bring the question to
  // full opacity before the click.
  for (int i = 0; i < 20; ++i) Step();
  Click(sure->mSecondButton);
  // The click itself delivers the answer; the menu acts on it in the following step.
  EXPECT_EQ(board_->mSureAnswer, 0);
  Step();
  EXPECT_TRUE(AllEnabled(menu));
  EXPECT_EQ(menu->mState, GameDialog::STATE_HIDDEN);  // until the question has gone
  Settle(menu);
  EXPECT_EQ(app_->GetDialogCount(), 1);
  EXPECT_EQ(menu->mAlpha, 255);
  EXPECT_EQ(board_->mMode, 0);
  EXPECT_EQ(board_->mStartedA, 3);
}

struct RestartCase {
  const char* name;
  int mode, level, episode;  // what runs; the mini-games' number is the episode
  // The whole joined log expected after Yes, so an extra music call fails the case as well as a
  // lacking one.
  std::string music;
  bool startButtonShown;
};

TEST_F(BoardDialogs, RestartYesFadesToBlackThenStartsTheSameAgain) {
  const RestartCase cases[] = {
      {"bar level 3 of episode 2", 0, 3, 2, "StopAllMusic", true},
      {"bar level 1 of episode 1", 0, 1, 1, "StopAllMusic", false},
      {"mini-game 1 number 4", 1, -1, 4, "FadeOutAll 1 0.03; FadeIn 7 0 0.03 0", false},
      {"mini-game 2 number 2", 2, -1, 2, "FadeOutAll 1 0.03; FadeIn 7 0 0.03 0", false},
  };
  for (const RestartCase& c : cases) {
    SCOPED_TRACE(c.name);
    GetLevelManager().active = false;
    // All cases share one board, so the button is shown again here; otherwise a hidden button
    // could be left over from the case before.
    if (board_->mStartButton) board_->mStartButton->SetVisible(true);
    board_->StartLevel(c.mode, c.level, c.episode);
    // Marks to be wiped: restarting a bar level must reset goalResult to 0, while a mini-game must
    // leave the 2. Likewise mCompleted is cleared only when mini-game 1 restarts.
    GetLevelManager().goalResult = 2;
    GetMG1Manager().mCompleted = true;
    board_->mFadeInCount = 17;  // Reset starts it again
    MenuDialog* menu = OpenMenu();
    SureDialog* sure = Ask(menu, MenuDialog::RESTART_BUTTON_ID);
    ASSERT_NE(sure, nullptr);
    for (int i = 0; i < 20; ++i) Step();
    Click(sure->mFirstButton);
    EXPECT_FALSE(app_->mShutdown);  // the menu is open too
    // The question fades out while the screen turns black in steps of 8;
    // faded out, it stays until the menu acts.
    app_->mMusic->Clear();
    int steps = 0;
    while (board_->mSureAnswer != 1 && steps < 100) {
      // Updates the question alone. A full Step would also run the menu, which would take the
      // answer and close both dialogs before the state in between could be checked.
      sure->UpdateF(1.0f);
      ++steps;
    }
    // 31 steps of 8 reach 248 and the 32nd is capped at 255; only then does the board hear the 1.
    EXPECT_EQ(steps, 32);
    EXPECT_EQ(sure->mBlackFade, 255);
    EXPECT_EQ(sure->mState, GameDialog::STATE_CLOSING);
    // An ordinary dialog in STATE_CLOSING removes itself on its next update; this one must not, as
    // the menu has yet to act.
    sure->UpdateF(1.0f);
    EXPECT_EQ(app_->GetDialog(SureDialog::kDialogId), sure);
    Step();
    EXPECT_EQ(app_->GetDialogCount(), 0);
    // The menu resets the answer once it has used it, so an old Yes cannot be taken for the reply
    // to a later question.
    EXPECT_EQ(board_->mSureAnswer, -1);
    EXPECT_EQ(board_->mMode, c.mode);
    EXPECT_EQ(board_->mStartedB, c.episode);
    if (c.mode == 0) {
      EXPECT_EQ(board_->mStartedA, c.level);
    }
    EXPECT_EQ(Music(), c.music);
    EXPECT_EQ(board_->mStartButton->mVisible, c.startButtonShown);
    EXPECT_EQ(GetLevelManager().goalResult, c.mode == 0 ? 0 : 2);
    EXPECT_EQ(GetMG1Manager().mCompleted, c.mode != 1);
    if (c.mode != 0) {
      EXPECT_EQ(board_->mFadeInCount, 0);
    }
    // Clears both mini-games so that their state does not reach the next case.
    GetMG1Manager().Clear();
    GetMG2Manager().Clear();
  }
}

TEST_F(BoardDialogs, MainMenuYesShowsOneBlackFrameThenTheMainMenu) {
  MenuDialog* menu = OpenMenu();
  SureDialog* sure = Ask(menu, MenuDialog::MAIN_MENU_BUTTON_ID);
  ASSERT_NE(sure, nullptr);
  EXPECT_EQ(sure->mText, GetParams().GetString(16));
  for (int i = 0; i < 20; ++i) Step();
  GetLevelManager().goalResult = 1;
  Click(sure->mFirstButton);
  while (board_->mSureAnswer != 1) app_->mWidgetManager->UpdateFrameF(1.0f);
  // This frame: the menu covers the screen in black.
  Vireo::DDImage screen;
  screen.Create(1024, 768);
  Vireo::Graphics g(&screen);
  // Draw works in the widget's own coordinates, so the origin is moved to the menu's position
  // before it is called by hand.
  g.Translate(menu->mX, menu->mY);
  menu->Draw(&g);
  // Pixels (5, 5) and (1023, 767), as y * 1024 + x. They lie too far apart for the 520 by 440 box
  // to hold both, so the black must reach beyond the menu itself.
  EXPECT_EQ(screen.GetBits()[5 * 1024 + 5], 0xFF000000u);
  EXPECT_EQ(screen.GetBits()[767 * 1024 + 1023], 0xFF000000u);
  // The change of screen comes one step after the black frame, not with it.
  EXPECT_EQ(app_->mMainScreen, nullptr);
  Step();
  EXPECT_NE(app_->mMainScreen, nullptr);
  EXPECT_EQ(app_->mBoard, nullptr);
  EXPECT_EQ(GetLevelManager().goalResult, 0);
  EXPECT_EQ(app_->GetDialogCount(), 0);
  board_ = nullptr;
}

TEST_F(BoardDialogs, APressWhileAnotherDialogIsOpenWaitsAtAlphaZero) {
  MenuDialog* menu = OpenMenu();
  Click(menu->Buttons()[MenuDialog::RESTART_BUTTON_ID]);
  auto* info = new InfoDialog(L"", L"Meanwhile");
  GameDialog::Open(info, IMAGE_DIALOG_BOX_RESTART);
  for (int i = 0; i < 60; ++i) Step();
  // The fade has reached 0, but the menu stays in STATE_FADING_OUT and opens its question only
  // after the other dialog has gone.
  EXPECT_EQ(menu->mAlpha, 0);
  EXPECT_EQ(menu->mState, GameDialog::STATE_FADING_OUT);
  EXPECT_EQ(Confirmation(), nullptr);
  Click(info->mOkButton);
  for (int i = 0; i < 60 && !Confirmation(); ++i) Step();
  ASSERT_NE(Confirmation(), nullptr);
  EXPECT_EQ(menu->mState, GameDialog::STATE_HIDDEN);
}

// Restart, No, then Resume: the menu's question has removed itself, and a
// quit question opened while the menu fades out must survive the menu.
TEST_F(BoardDialogs, ResumeAfterANoLeavesALaterQuitQuestionOpen) {
  MenuDialog* menu = OpenMenu();
  SureDialog* sure = Ask(menu, MenuDialog::RESTART_BUTTON_ID);
  ASSERT_NE(sure, nullptr);
  for (int i = 0; i < 20; ++i) Step();
  Click(sure->mSecondButton);
  Settle(menu);
  ASSERT_EQ(app_->GetDialogCount(), 1);  // the question is gone (and deleted)
  Click(menu->Buttons()[MenuDialog::RESUME_BUTTON_ID]);
  // One step only, so the menu is still fading out when the quit question opens under the same
  // dialog id its own question had.
  Step();
  ASSERT_TRUE(app_->HandleAltF4());
  SureDialog* quit = Confirmation();
  ASSERT_NE(quit, nullptr);
  for (int i = 0; i < 60 && app_->GetDialog(MenuDialog::kDialogId); ++i) Step();
  EXPECT_EQ(app_->GetDialog(MenuDialog::kDialogId), nullptr);
  // Compares the pointer, not just the presence of a question: it must be the very same dialog.
  EXPECT_EQ(Confirmation(), quit);
  EXPECT_EQ(quit->mText, L"Quit?");
}

TEST_F(BoardDialogs, TheQuitQuestion) {
  // No: closes, the board hears 0, nothing else changes.
  ASSERT_TRUE(app_->HandleAltF4());
  SureDialog* quit = Confirmation();
  Click(quit->mSecondButton);
  EXPECT_EQ(board_->mSureAnswer, 0);
  for (int i = 0; i < 40; ++i) Step();
  EXPECT_EQ(app_->GetDialogCount(), 0);
  EXPECT_FALSE(app_->mShutdown);
  EXPECT_EQ(app_->mBoard, board_);
  // Yes with the in-game menu open too: the text is the quit question.
  OpenMenu();
  ASSERT_TRUE(app_->HandleAltF4());
  EXPECT_EQ(app_->GetDialogCount(), 2);
  Click(Confirmation()->mFirstButton);
  // Set by the click with no step in between, and although the menu is open; Yes to the menu's
  // restart question leaves it false.
  EXPECT_TRUE(app_->mShutdown);
}

TEST_F(DialogTest, TheQuitQuestionYesOnTheMainMenuEndsTheGame) {
  app_->mMainScreen = new MainScreen(app_.get());
  app_->mWidgetManager->AddWidget(app_->mMainScreen);
  ASSERT_TRUE(app_->HandleAltF4());
  auto* quit = dynamic_cast<SureDialog*>(app_->GetDialog(SureDialog::kDialogId));
  ASSERT_NE(quit, nullptr);
  Click(quit->mFirstButton);
  EXPECT_TRUE(app_->mShutdown);
  EXPECT_EQ(quit->mAnswer, -1);  // no play widget to hear it
  // The fixture's TearDown closes dialogs only, so the test closes the screen it made.
  app_->mMainScreen->Close();
  app_->mMainScreen = nullptr;
}

TEST_F(DialogTest, WithoutAPlayWidgetTheAnswerGoesToDialogFive) {
  auto* five = new InfoDialog(L"", L"");
  five->mId = 5;
  GameDialog::Open(five, IMAGE_DIALOG_BOX_RESTART);
  // Yes comes first, so in the second round mPendingAction must go from 1 back to 0; a No that
  // wrote nothing would be noticed.
  for (int button : {SureDialog::YES_BUTTON_ID, SureDialog::NO_BUTTON_ID}) {
    auto* sure = new SureDialog(L"", L"Delete?");
    GameDialog::Open(sure, IMAGE_DIALOG_BOX_RESTART);
    sure->ButtonDepress(button);
    EXPECT_EQ(five->mPendingAction, button == SureDialog::YES_BUTTON_ID ? 1 : 0);
    // The question has to be gone before the next round opens another with the same id.
    for (int i = 0; i < 40 && app_->GetDialog(SureDialog::kDialogId); ++i) Step();
    EXPECT_EQ(app_->GetDialog(SureDialog::kDialogId), nullptr);
  }
  EXPECT_FALSE(app_->mShutdown);
}

TEST_F(BoardDialogs, TheRestartDialog) {
  GetParams().GetTestHook().SetFloat(965, 30.0f);
  ASSERT_NE(GetLevelManager().infoPanel, nullptr);  // the level's, restarted below
  CInfoPanel& panel = *GetLevelManager().infoPanel;
  auto* d = new RestartDialog(L"", L"");
  GameDialog::Open(d, IMAGE_DIALOG_BOX_RESTART);
  // The panel's running animation ends and then stays still.
  for (int i = 0; i < 40; ++i) Step();
  EXPECT_TRUE(panel.mAnimationDone);
  const float ended = panel.mAnimationTime;
  EXPECT_GE(ended, 30.0f);
  Step();
  EXPECT_EQ(panel.mAnimationTime, ended);
  // Restart: at once, music stopped, under the fading dialog.
  GetLevelManager().goalResult = 1;
  // The level restarts within the click: the checks below run without a step, while the dialog has
  // only begun to fade out.
  Click(d->mFirstButton);
  EXPECT_EQ(Music(), "StopAllMusic");
  EXPECT_EQ(board_->mMode, 0);
  EXPECT_EQ(board_->mStartedA, 3);
  EXPECT_EQ(board_->mStartedB, 2);
  EXPECT_EQ(GetLevelManager().goalResult, 0);
  EXPECT_TRUE(board_->mStartButton->mVisible);
  EXPECT_EQ(d->mState, GameDialog::STATE_FADING_OUT);
  for (int i = 0; i < 40; ++i) Step();
  EXPECT_EQ(app_->GetDialogCount(), 0);
  // Main menu: at once; over the menu only the two buttons fade out.
  auto* again = new RestartDialog(L"", L"");
  GameDialog::Open(again, IMAGE_DIALOG_BOX_RESTART);
  for (int i = 0; i < 20; ++i) Step();
  Click(again->mSecondButton);
  // The main menu is already there and the board gone, yet the dialog remains in the list until
  // its fade ends.
  EXPECT_NE(app_->mMainScreen, nullptr);
  EXPECT_EQ(app_->mBoard, nullptr);
  board_ = nullptr;
  EXPECT_EQ(app_->GetDialog(RestartDialog::kDialogId), again);
  Vireo::DDImage screen;
  screen.Create(1024, 768);
  Vireo::Graphics g(&screen);
  again->Draw(&g);
  // No Translate here, so the box would start at (0, 0) and its opaque white would cover (100,
  // 100). A pixel still at 0 shows that it was left out.
  EXPECT_EQ(screen.GetBits()[100 * 1024 + 100], 0u);  // no box drawn
  for (int i = 0; i < 40; ++i) Step();
  EXPECT_EQ(app_->GetDialogCount(), 0);
}

TEST_F(BoardDialogs, WithoutFadeSpeedsEveryDialogOpensAndCloses) {
  GetParams().GetTestHook().SetFloat(63, 0.0f);
  GetParams().GetTestHook().SetFloat(64, 0.0f);
  // With no speed a fade moves by 1 per update, about 255 updates each way, so 2000 ends the loop
  // only if a dialog is stuck.
  const int guard = 2000;
  auto run = [&](GameDialog* d, Vireo::Image* box, Vireo::Widget* button) {
    GameDialog::Open(d, box);
    for (int i = 0; i < guard && d->mState != GameDialog::STATE_SHOWN; ++i) Step();
    EXPECT_EQ(d->mState, GameDialog::STATE_SHOWN);
    Click(button);
    // Waits on the dialog count rather than on d, which is deleted once it has closed.
    for (int i = 0; i < guard && app_->GetDialogCount() > 0; ++i) Step();
    EXPECT_EQ(app_->GetDialogCount(), 0);
  };
  auto* info = new InfoDialog(L"", L"x");
  run(info, IMAGE_DIALOG_BOX_RESTART, info->mOkButton);
  auto* sure = new SureDialog(L"", L"x");
  run(sure, IMAGE_DIALOG_BOX_RESTART, sure->mSecondButton);
  auto* options = new DemoDialog(L"", L"");
  run(options, IMAGE_DIALOG_BOX, options->mOkButton);
  auto* menu = new MenuDialog(L"", L"");
  run(menu, IMAGE_DIALOG_BOX, menu->Buttons()[MenuDialog::RESUME_BUTTON_ID]);
  auto* restart = new RestartDialog(L"", L"");
  run(restart, IMAGE_DIALOG_BOX_RESTART, restart->mFirstButton);
}

}  // namespace
}  // namespace alembra::test
