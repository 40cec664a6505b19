// The profile list under scripted clicks and keys, with the profiles file
// read back after each action: selecting, deleting after its own question,
// the last profile kept, the link's new profile, and the list and scroll bar
// coupled into one motion.

#include <gtest/gtest.h>

#include <span>

#include "framework/directx/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/dialogs/InfoDialog.h"
#include "game/dialogs/MyEditWidget.h"
#include "game/dialogs/MyListWidget.h"
#include "game/dialogs/MyScrollbarWidget.h"
#include "game/dialogs/NameDialog.h"
#include "game/dialogs/SureDialog.h"
#include "game/dialogs/UserDialog.h"
#include "tests/game/dialogs/ProfileTestSupport.h"

namespace alembra::test {
namespace {

constexpr int kUp = 38, kDown = 40, kReturn = 13;

// Runs the list against a profiles file written just before it opens. Each test then compares
// three things that may differ for a while: the list's selected line, the manager's current index,
// and the index saved in the file.
class ProfileList : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    ParamTestHook& hook = GetParams().GetTestHook();
    // The parameter rects carry colours here, as red, green, blue and alpha. Rect 45 is 0xFFE178,
    // the selected line, and rect 46 is 0x0AFA0A, the line under the mouse; the drawing test below
    // counts pixels of exactly these two, so they change together.
    hook.SetRect(45, {255, 225, 120, 255});
    hook.SetRect(46, {10, 250, 10, 255});
    hook.SetRect(47, {200, 180, 150, 255});
  }
  // The list over the whole screen, as the menu opens it, faded in.
  UserDialog* Open(int profiles, int current = 0) {
    // The profiles must exist before the dialog is made, because its lines and first selection
    // come from the manager.
    MakeProfiles(profiles, current);
    auto* dialog = new UserDialog(L"", L"");
    dialog->Resize(0, 0, 1024, 768);
    app_->AddDialog(UserDialog::kDialogId, dialog);
    // The buttons take clicks once faded in. The count of 40 ends the wait if the dialog never
    // gets there, and the sounds are cleared last so that a test sees those of its own actions.
    for (int i = 0; i < 40 && dialog->mState != GameDialog::STATE_SHOWN; ++i) Step();
    Step();
    sounds_.clear();
    return dialog;
  }
  // The centre of line i of the list, on the screen.
  static void LineCentre(UserDialog* d, int i, int* x, int* y) {
    *x = d->mList->mX + 100;
    *y = d->mList->mY + 4 + i * 18 + 9;
  }
  void ClickLine(UserDialog* d, int i, int clicks = 1) {
    int x, y;
    LineCentre(d, i, &x, &y);
    Vireo::WidgetManager* m = app_->mWidgetManager;
    m->MouseMove(1, 1);
    m->MouseMove(x, y);
    m->MouseDown(x, y, clicks);
    m->MouseUp(x, y, clicks);
  }
  // The pointer is compared and not followed, so it may already be dead when the loop ends. After
  // 60 steps the wait gives up without failing, and a test that depends on the dialog being gone
  // checks that itself.
  void FadeOut(GameDialog* d, int id) {
    for (int i = 0; i < 60 && app_->GetDialog(id) == d; ++i) Step();
  }
  SureDialog* Question() { return dynamic_cast<SureDialog*>(app_->GetDialog(SureDialog::kDialogId)); }
  std::vector<std::wstring> Lines(UserDialog* d) { return d->mList->mLines; }
};

// A click changes the manager at once but not the file, which still names profile 0 until OK
// saves.
TEST_F(ProfileList, AClickMakesAProfileCurrentWithoutSavingAndOkSaves) {
  UserDialog* d = Open(3);
  EXPECT_EQ(Lines(d), (std::vector<std::wstring>{L"P1", L"P2", L"P3"}));
  EXPECT_EQ(d->mList->mSelectIdx, 0);
  EXPECT_EQ(Focus(), d->mList);
  const SavedProfiles before = Saved();
  ClickLine(d, 2);
  EXPECT_EQ(d->mList->mSelectIdx, 2);
  EXPECT_EQ(GetProfileManager().currentIndex, 2);
  EXPECT_EQ(Saved(), before);
  Press(d->mOkButton);
  EXPECT_EQ(Saved().currentIndex, 2);
  EXPECT_EQ(sounds_, std::vector<int>{kClick});
  FadeOut(d, UserDialog::kDialogId);
  EXPECT_EQ(app_->GetDialog(UserDialog::kDialogId), nullptr);
}

// Keys move the selection alone, unlike a click. OK saves first, with index 0 still current, and
// the selected line becomes current when the fade ends; the file therefore lags behind the manager
// after this path.
TEST_F(ProfileList, DownThenOkMakesTheLineCurrentWhenTheFadeEnds) {
  UserDialog* d = Open(3);
  Key(kUp);  // nothing above the first line
  EXPECT_EQ(d->mList->mSelectIdx, 0);
  Key(kDown);
  Key(kDown);
  Key(kDown);  // nothing below the last
  EXPECT_EQ(d->mList->mSelectIdx, 2);
  EXPECT_EQ(GetProfileManager().currentIndex, 0);
  Press(d->mOkButton);
  EXPECT_EQ(Saved().currentIndex, 0);  // saved before it takes effect
  EXPECT_TRUE(d->mOkButton->mDisabled);
  FadeOut(d, UserDialog::kDialogId);
  EXPECT_EQ(GetProfileManager().currentIndex, 2);
}

// The first, single click has made profile 1 current, so the save that the double click brings
// writes 1 without waiting for the fade.
TEST_F(ProfileList, ADoubleClickClosesLikeOk) {
  UserDialog* d = Open(3);
  ClickLine(d, 1);
  ClickLine(d, 1, 2);
  EXPECT_EQ(d->mState, GameDialog::STATE_FADING_OUT);
  EXPECT_EQ(Saved().currentIndex, 1);
  FadeOut(d, UserDialog::kDialogId);
  EXPECT_EQ(app_->GetDialog(UserDialog::kDialogId), nullptr);
  EXPECT_EQ(GetProfileManager().currentIndex, 1);
}

TEST_F(ProfileList, TheLastProfileIsKept) {
  UserDialog* d = Open(1);
  Press(d->mDeleteButton);
  // The refusal sounds before the button's own click.
  EXPECT_EQ(sounds_, (std::vector<int>{kCantUse, kClick}));
  auto* info = dynamic_cast<InfoDialog*>(app_->GetDialog(InfoDialog::kDialogId));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->mText, L"last one");
  EXPECT_EQ(Saved().names, std::vector<std::wstring>{L"P1"});
  EXPECT_EQ(GetProfileManager().profiles.size(), 1u);
}

// The click leaves index 1 in the manager against 0 in the file, so a save of any kind would show
// as a difference from before.
TEST_F(ProfileList, DeleteWithNothingSelectedOnlyRefuses) {
  UserDialog* d = Open(3);
  ClickLine(d, 1);  // current 1, not saved
  d->mList->SetSelected(-1);
  const SavedProfiles before = Saved();
  Press(d->mDeleteButton);
  EXPECT_EQ(sounds_, std::vector<int>{kCantUse});
  EXPECT_EQ(Saved(), before);  // the click's current profile was not saved
  EXPECT_EQ(Question(), nullptr);
}

TEST_F(ProfileList, DeletingTheCurrentProfileAfterYesMakesTheOneBeforeCurrent) {
  UserDialog* d = Open(3, 2);
  EXPECT_EQ(d->mList->mSelectIdx, 2);
  Press(d->mDeleteButton);
  SureDialog* q = Question();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->mText, L"delete?");
  EXPECT_EQ(Saved().names.size(), 3u);
  // The question fades in as well, and its Yes takes a click once it is shown.
  for (int i = 0; i < 40 && q->mState != GameDialog::STATE_SHOWN; ++i) Step();
  Press(q->Buttons()[SureDialog::YES_BUTTON_ID]);
  Step();
  EXPECT_EQ(Lines(d), (std::vector<std::wstring>{L"P1", L"P2"}));
  EXPECT_EQ(d->mList->mSelectIdx, 1);
  EXPECT_EQ(GetProfileManager().currentIndex, 1);
  EXPECT_EQ(Saved().names.size(), 3u);  // reaches the file with the next save
  // The question has to be gone before the list's OK is pressed. That press is also the first save
  // since the deletion, which is why the file still held three names above.
  FadeOut(q, SureDialog::kDialogId);
  Press(d->mOkButton);
  EXPECT_EQ(Saved().names, (std::vector<std::wstring>{L"P1", L"P2"}));
  EXPECT_EQ(Saved().currentIndex, 1);
}

TEST_F(ProfileList, NoChangesNothing) {
  UserDialog* d = Open(3, 1);
  Press(d->mDeleteButton);
  SureDialog* q = Question();
  ASSERT_NE(q, nullptr);
  for (int i = 0; i < 40 && q->mState != GameDialog::STATE_SHOWN; ++i) Step();
  Press(q->Buttons()[SureDialog::NO_BUTTON_ID]);
  // Waiting until the question is gone would also show a deletion that came with its closing.
  FadeOut(q, SureDialog::kDialogId);
  EXPECT_EQ(GetProfileManager().profiles.size(), 3u);
  EXPECT_EQ(Lines(d).size(), 3u);
  EXPECT_EQ(GetProfileManager().currentIndex, 1);
}

// Any yes/no dialog answers dialog 5; the quit question's yes with the list
// open deletes nothing.
TEST_F(ProfileList, TheQuitQuestionsYesDeletesNothing) {
  // The quit question opens under the same dialog id as the list's own, so the id alone cannot
  // tell the list whose answer it gets.
  UserDialog* d = Open(3, 1);
  GameDialog::Open(new SureDialog(L"", L"Quit?"), IMAGE_DIALOG_BOX_RESTART);
  SureDialog* q = Question();
  for (int i = 0; i < 40 && q->mState != GameDialog::STATE_SHOWN; ++i) Step();
  Press(q->Buttons()[SureDialog::YES_BUTTON_ID]);
  Step();
  Step();
  EXPECT_EQ(GetProfileManager().profiles.size(), 3u);
  EXPECT_EQ(Lines(d).size(), 3u);
  // Nor does a yes to a question that replaced the list's own.
  while (app_->GetDialog(SureDialog::kDialogId)) app_->KillDialog(SureDialog::kDialogId);
  Step();
  // Here the list did ask, but its question is replaced before the answer. A list that merely
  // remembered having asked would delete P2 on this yes.
  Press(d->mDeleteButton);
  GameDialog::Open(new SureDialog(L"", L"something else?"), IMAGE_DIALOG_BOX_RESTART);
  q = Question();
  for (int i = 0; i < 40 && q->mState != GameDialog::STATE_SHOWN; ++i) Step();
  Press(q->Buttons()[SureDialog::YES_BUTTON_ID]);
  Step();
  EXPECT_EQ(GetProfileManager().profiles.size(), 3u);
}

// The name dialog opens over the list and takes the typing. Return saves the new profile and makes
// it current, and the list below picks up both the new line and the selection, index 3 of four.
TEST_F(ProfileList, TheLinksNewProfileIsLastSelectedAndCurrent) {
  UserDialog* d = Open(3);
  Press(d->mLink);
  auto* name = dynamic_cast<NameDialog*>(app_->GetDialog(NameDialog::kDialogId));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(Saved().names.size(), 3u);
  Type(L"Neo");
  Key(kReturn);
  EXPECT_EQ(app_->GetDialog(NameDialog::kDialogId), nullptr);
  EXPECT_EQ(app_->GetDialog(UserDialog::kDialogId), d);
  EXPECT_EQ(Lines(d).back(), L"Neo");
  EXPECT_EQ(d->mList->mSelectIdx, 3);
  EXPECT_EQ(GetProfileManager().currentIndex, 3);
  EXPECT_EQ(Saved().names.size(), 4u);
}

TEST_F(ProfileList, ThreeProfilesShowNoScrollBar) {
  UserDialog* d = Open(3);
  EXPECT_FALSE(d->mScrollbar->mVisible);
  EXPECT_EQ(d->mScrollbar->GetThumbSize(), 0);
}

TEST_F(ProfileList, EightProfilesCoupleTheThumbAndTheSelection) {
  UserDialog* d = Open(8);
  MyScrollbarWidget* bar = d->mScrollbar;
  ASSERT_TRUE(bar->mVisible);
  EXPECT_EQ(bar->GetThumbSize(), 16);
  const int top = bar->GetThumbPosition();
  d->mList->SetSelected(7);
  const int bottom = bar->GetThumbPosition();
  EXPECT_GT(bottom, top);
  // The step lets the bar answer the list. The selection must come back as 7, or the two would
  // pull each other away from the chosen line.
  Step();
  EXPECT_EQ(d->mList->mSelectIdx, 7);
  d->mList->SetSelected(0);
  EXPECT_EQ(bar->GetThumbPosition(), top);
  for (int i = 0; i < 7; ++i) Key(kDown);
  EXPECT_EQ(bar->GetThumbPosition(), bottom);
  d->mList->SetSelected(0);
  Step();
  // A track click below the thumb moves it there and selects the line at
  // that height; held, it pages on.
  const int y = 100;
  Vireo::WidgetManager* m = app_->mWidgetManager;
  m->MouseMove(bar->mX + 10, bar->mY + y);
  m->MouseDown(bar->mX + 10, bar->mY + y, 1);
  EXPECT_EQ(bar->mPageMode, 2);
  EXPECT_GT(bar->GetThumbPosition(), top);
  Step();
  // The bar's height less 25 is shared among the eight lines. With a bar 125 high, a thumb at 50
  // gives 8 * 50 / 100 = 4; at 100 it gives 8, one past the last line, hence the limit of 7.
  const int expected = 8 * bar->GetThumbPosition() / (bar->mHeight - 25);
  EXPECT_EQ(d->mList->mSelectIdx, std::min(expected, 7));
  EXPECT_GT(d->mList->mSelectIdx, 0);
  m->MouseUp(bar->mX + 10, bar->mY + y, 1);
  // The wheel moves the thumb.
  d->mList->SetSelected(7);
  // A positive wheel value moves the thumb up, so the test starts from the bottom, where there is
  // room.
  d->MouseWheel(10);
  EXPECT_LT(bar->GetThumbPosition(), bottom);
}

TEST_F(ProfileList, MovesAtTheEdgeKeepTheHiliteAndItsColourWinsOnTheSelectedLine) {
  UserDialog* d = Open(8);
  MyListWidget* list = d->mList;
  list->MouseMove(50, 4 + 9);
  EXPECT_EQ(list->mHighlightIdx, 0);
  list->MouseMove(0, 4 + 2 * 18 + 9);
  EXPECT_EQ(list->mHighlightIdx, 0);
  list->MouseMove(list->mWidth, 4 + 2 * 18 + 9);
  EXPECT_EQ(list->mHighlightIdx, 0);
  // The hilited line is the selected one: drawn in the hover colour.
  auto canvas = std::make_unique<Vireo::DDImage>();
  canvas->Create(list->mWidth, list->mHeight);
  {
    Vireo::Graphics g(canvas.get());
    list->Draw(&g);
  }
  int hover = 0, selected = 0;
  const std::size_t n = static_cast<std::size_t>(list->mWidth) * list->mHeight;
  for (std::uint32_t p : std::span(canvas->GetBits(), n)) {
    hover += (p & 0xFFFFFFu) == 0x0AFA0Au;
    selected += (p & 0xFFFFFFu) == 0xFFE178u;
  }
  EXPECT_GT(hover, 0);
  EXPECT_EQ(selected, 0);
}

// A bar of 25 pixels or less cannot share its track among the lines: it
// drives no selection (and divides by nothing).
TEST_F(ProfileList, AShortListsBarDrivesNoSelection) {
  for (int height : {27, 26, 20}) {
    SCOPED_TRACE(height);
    // The list takes its size from rect 10 when it opens, so the height is set before Open.
    GetParams().GetTestHook().SetRect(10, {362, 240, 300, height});
    UserDialog* d = Open(8);
    d->mScrollbar->mVisible = true;
    d->mList->SetSelected(5);
    Step();
    EXPECT_EQ(d->mList->mSelectIdx, 5);
    // The list is removed without a fade, and the step after it leaves the application ready for
    // the next height.
    app_->KillDialog(d);
    Step();
  }
}

}  // namespace
}  // namespace alembra::test
