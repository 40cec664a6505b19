// The frame every game dialog shares, on recorded SetAlpha calls and
// played sounds: where the fades start and end, what a press during the
// fade-in does, the in-game menu's own fade-in, the message offsets, and
// that a dialog cannot be dragged.

#include "game/board/Board.h"
#include "game/dialogs/GameDialog.h"
#include "game/dialogs/InfoDialog.h"
#include "game/dialogs/MenuDialog.h"
#include "game/dialogs/SureDialog.h"
#include "tests/game/dialogs/DialogTestSupport.h"

namespace alembra::test {
namespace {

// A message dialog that writes down every alpha it hands its copies.
class RecordedInfo : public InfoDialog {
 public:
  RecordedInfo(std::vector<int>* log) : InfoDialog(L"", L"Message"), mLog(log) {}
  void SetAlpha(int a) override {
    mLog->push_back(a);
    InfoDialog::SetAlpha(a);
  }
  std::vector<int>* mLog;
};

class RecordedMenu : public MenuDialog {
 public:
  RecordedMenu(std::vector<int>* log) : MenuDialog(L"", L""), mLog(log) {}
  void SetAlpha(int a) override {
    mLog->push_back(a);
    MenuDialog::SetAlpha(a);
  }
  std::vector<int>* mLog;
};

std::vector<int> Ramp(int from, int to, int step) {
  std::vector<int> v;
  for (int a = from; step > 0 ? a < to : a > to; a += step) v.push_back(a);
  return v;
}

std::vector<int> Then(std::vector<int> v, std::initializer_list<int> more) {
  v.insert(v.end(), more);
  return v;
}

class DialogFrame : public DialogTest {
 protected:
  // Opens a recorded message dialog and runs UpdateF with t until it is
  // shown (or the guard ends).
  RecordedInfo* OpenInfo() {
    auto* d = new RecordedInfo(&alphas_);
    GameDialog::Open(d, IMAGE_DIALOG_BOX_RESTART);
    return d;
  }
  std::vector<int> alphas_;
};

struct FadeInCase {
  const char* name;
  float speed;
  float t;
  std::vector<int> alphas;  // handed to SetAlpha until the dialog is shown
};

TEST_F(DialogFrame, FadeInEndsShownAtFullOpacity) {
  const FadeInCase cases[] = {
      {"a step of 15 lands on 255", 15.0f, 1.0f, Then(Ramp(0, 255, 15), {255})},
      {"a step above 255 refreshes at 0, then 255", 300.0f, 1.0f, {0, 255}},
      {"t of 2 doubles the step", 15.0f, 2.0f, Then(Ramp(0, 255, 30), {255})},
      {"no speed still moves by 1", 0.0f, 1.0f, Then(Ramp(0, 255, 1), {255})},
      {"a speed too small for a whole step moves by 1", 0.3f, 1.0f, Then(Ramp(0, 255, 1), {255})},
      {"a negative speed moves by 1", -20.0f, 1.0f, Then(Ramp(0, 255, 1), {255})},
  };
  for (const FadeInCase& c : cases) {
    SCOPED_TRACE(c.name);
    GetParams().GetTestHook().SetFloat(63, c.speed);
    alphas_.clear();
    RecordedInfo* d = OpenInfo();
    for (int i = 0; i < 1000 && d->mState == GameDialog::STATE_FADING_IN; ++i) d->UpdateF(c.t);
    EXPECT_EQ(d->mState, GameDialog::STATE_SHOWN);
    EXPECT_EQ(d->mAlpha, 255);
    EXPECT_EQ(alphas_, c.alphas);
    // The button shows the copy, and its label, at full opacity.
    EXPECT_NE(d->mOkButton->mUpImage, IMAGE_MAIN_BTN_NORMAL_SHORT);
    EXPECT_EQ(d->mOkButton->mColors[0].alpha, 255);
    app_->KillDialog(d);
    app_->ProcessSafeDeleteList();
  }
}

TEST_F(DialogFrame, APressDuringTheFadeInFadesOutFromThereAndTheDialogRemovesItself) {
  RecordedInfo* d = OpenInfo();
  for (int i = 0; i < 3; ++i) d->UpdateF(1.0f);
  EXPECT_EQ(d->mAlpha, 45);
  Click(d->mOkButton);
  EXPECT_EQ(d->mState, GameDialog::STATE_FADING_OUT);
  EXPECT_TRUE(d->mOkButton->mDisabled);
  EXPECT_EQ(Clicks(), 1);
  alphas_.clear();
  for (int i = 0; i < 4; ++i) d->UpdateF(1.0f);
  EXPECT_EQ(alphas_, (std::vector<int>{45, 30, 15, 0}));
  EXPECT_EQ(d->mState, GameDialog::STATE_CLOSING);
  EXPECT_EQ(app_->GetDialog(InfoDialog::kDialogId), d);
  d->UpdateF(1.0f);
  EXPECT_EQ(app_->GetDialog(InfoDialog::kDialogId), nullptr);
  EXPECT_EQ(app_->GetDialogCount(), 0);
}

TEST_F(DialogFrame, FadeOutWithoutASpeedStillCloses) {
  GetParams().GetTestHook().SetFloat(64, 0.0f);
  RecordedInfo* d = OpenInfo();
  d->UpdateF(1000.0f);
  d->UpdateF(1.0f);
  Click(d->mOkButton);
  int steps = 0;
  while (app_->GetDialogCount() > 0 && steps < 1000) {
    d->UpdateF(1.0f);
    ++steps;
  }
  EXPECT_EQ(app_->GetDialogCount(), 0);
  EXPECT_EQ(steps, 255 + 2);  // 255 steps of 1, the step at 0, the removal
}

TEST_F(DialogFrame, TheMenuFadeInEndsAt254AndArrivingShownEnablesItsButtons) {
  auto* menu = new RecordedMenu(&alphas_);
  GameDialog::Open(menu, IMAGE_DIALOG_BOX);
  menu->SetButtonsDisabled(true);
  GetParams().GetTestHook().SetFloat(63, 100.0f);
  for (int i = 0; i < 4; ++i) menu->UpdateF(1.0f);
  EXPECT_EQ(alphas_, (std::vector<int>{0, 100, 200, 254}));
  EXPECT_EQ(menu->mState, GameDialog::STATE_SHOWN);
  EXPECT_EQ(menu->mAlpha, 254);
  EXPECT_TRUE(menu->Buttons()[0]->mDisabled);
  menu->UpdateF(1.0f);
  EXPECT_EQ(alphas_.back(), 255);
  for (Vireo::ButtonWidget* b : menu->Buttons()) EXPECT_FALSE(b->mDisabled);
}

TEST(DialogMessage, OffsetsByWrappedHeight) {
  struct Case {
    int lines;
    int info, sure;  // the offsets of the message, restart and yes/no dialogs
  };
  const int font = 16;
  for (const Case& c : {Case{0, 18, 13}, Case{1, 18, 13}, Case{2, 0, 0}, Case{3, -5, -7}}) {
    SCOPED_TRACE(c.lines);
    EXPECT_EQ(GameDialog::MessageOffset(c.lines * font, font, 18, -5), c.info);
    EXPECT_EQ(GameDialog::MessageOffset(c.lines * font, font, 13, -7), c.sure);
  }
  // Just over one line, just over two.
  EXPECT_EQ(GameDialog::MessageOffset(font + 1, font, 18, -5), 0);
  EXPECT_EQ(GameDialog::MessageOffset(2 * font + 1, font, 18, -5), -5);
}

TEST_F(DialogFrame, ADialogCannotBeDraggedAndEveryPressClicks) {
  RecordedInfo* d = OpenInfo();
  const int x = d->mX, y = d->mY;
  Vireo::WidgetManager* m = app_->mWidgetManager;
  m->MouseMove(x + 100, y + 20);
  m->MouseDown(x + 100, y + 20, 1);
  m->MouseMove(x + 160, y + 90);
  m->MouseUp(x + 160, y + 90, 1);
  EXPECT_EQ(d->mX, x);
  EXPECT_EQ(d->mY, y);
  EXPECT_EQ(Clicks(), 0);
  // Each dialog's buttons: a press clicks once.
  auto* sure = new SureDialog(L"", L"Sure?");
  GameDialog::Open(sure, IMAGE_DIALOG_BOX_RESTART);
  auto* menu = new MenuDialog(L"", L"");
  GameDialog::Open(menu, IMAGE_DIALOG_BOX);
  sure->ButtonDepress(SureDialog::NO_BUTTON_ID);
  menu->ButtonDepress(MenuDialog::RESUME_BUTTON_ID);
  d->ButtonDepress(InfoDialog::OK_BUTTON_ID);
  EXPECT_EQ(Clicks(), 3);
  EXPECT_EQ(sounds_, (std::vector<int>{kClick, kClick, kClick}));
}

}  // namespace
}  // namespace alembra::test
