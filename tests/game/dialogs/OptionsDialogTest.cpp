// The options dialog driven by mouse input through the widget manager: the
// volume sliders, the test sound, the two boxes, OK and the screen mode.

#include "framework/widgets/Checkbox.h"
#include "framework/widgets/Slider.h"
#include "game/dialogs/DemoDialog.h"
#include "game/dialogs/InfoDialog.h"
#include "tests/game/dialogs/DialogTestSupport.h"

namespace alembra::test {
namespace {

// Opens the dialog through the game's own path and then works it with mouse calls on the widget
// manager. Coordinates come from the widgets' positions, so most tests survive a change of layout;
// the numbers of the layout itself are checked in one test.
class OptionsDialog : public DialogTest {
 protected:
  // Twenty steps are enough for the fade in; the first test checks that the state is then
  // STATE_SHOWN. The pointer is dead once the dialog has faded out after OK, so a test reads it
  // before that.
  DemoDialog* Open() {
    auto* d = new DemoDialog(L"", L"");
    GameDialog::Open(d, IMAGE_DIALOG_BOX);
    for (int i = 0; i < 20; ++i) Step();
    return d;
  }
  // A point on a slider's track at the fraction f of its length.
  static int TrackX(Vireo::Slider* s, double f) { return s->mX + static_cast<int>(f * s->mWidth); }
  static int MidY(Vireo::Widget* w) { return w->mY + w->mHeight / 2; }
  Vireo::WidgetManager* m() { return app_->mWidgetManager; }
};

// The dialog is centred on a screen of 1024 by 768: a picture 520 wide starts at 252, one 440 high
// at 164. The controls are compared relative to that corner.
TEST_F(OptionsDialog, TheControlsSitWhereTheParametersPutThem) {
  DemoDialog* d = Open();
  EXPECT_EQ(d->mX, (1024 - 520) / 2);
  EXPECT_EQ(d->mY, (768 - 440) / 2);
  struct Place {
    Vireo::Widget* w;
    int x, y, width, height;
  };
  for (const Place& p : {Place{d->mMusicSlider, 150, 140, 240, 24}, Place{d->mSfxSlider, 150, 205, 240, 24},
                         Place{d->mCursorCheckbox, 150, 248, 32, 32}, Place{d->mWindowedCheckbox, 150, 292, 32, 32},
                         Place{d->mOkButton, 195, 352, 150, 44}}) {
    EXPECT_EQ(p.w->mX - d->mX, p.x);
    EXPECT_EQ(p.w->mY - d->mY, p.y);
    EXPECT_EQ(p.w->mWidth, p.width);
    EXPECT_EQ(p.w->mHeight, p.height);
  }
  // One checkbox picture holds both states side by side: the unchecked box in the left 32 pixels,
  // the checked one in the next 32.
  EXPECT_EQ(d->mCursorCheckbox->mUncheckedRect, Vireo::Rect(0, 0, 32, 32));
  EXPECT_EQ(d->mCursorCheckbox->mCheckedRect, Vireo::Rect(32, 0, 32, 32));
  // Shown: the controls' pictures are the faded copies.
  EXPECT_EQ(d->mState, GameDialog::STATE_SHOWN);
  EXPECT_NE(d->mMusicSlider->mThumbImage, IMAGE_SLIDER_THUMB);
  EXPECT_EQ(d->mMusicSlider->mThumbImage, d->mSfxSlider->mThumbImage);
  EXPECT_NE(d->mWindowedCheckbox->mCheckedImage, IMAGE_CHECKBOX);
  EXPECT_EQ(d->mMusicSlider->mTrackImage, nullptr);
}

TEST_F(OptionsDialog, DraggingTheSoundSliderSetsTheVolumeThroughoutAndClicksOnceOnRelease) {
  app_->SetSfxVolume(0.0);
  DemoDialog* d = Open();
  Vireo::Slider* s = d->mSfxSlider;
  const int y = MidY(s);
  // A drag has to begin on the thumb. A press elsewhere on the track takes the other path, where
  // the volume waits for the release, and the growing volumes below would not appear.
  int x = s->mX + 10;  // on the thumb at 0
  m()->MouseMove(x, y);
  m()->MouseDown(x, y, 1);
  std::vector<double> volumes;
  for (double f : {0.25, 0.5, 0.75}) {
    m()->MouseMove(TrackX(s, f), y);
    volumes.push_back(app_->GetSfxVolume());
  }
  EXPECT_TRUE(std::is_sorted(volumes.begin(), volumes.end()));
  EXPECT_GT(volumes.front(), 0.0);
  EXPECT_EQ(Clicks(), 0);
  m()->MouseUp(TrackX(s, 0.75), y, 1);
  EXPECT_EQ(Clicks(), 1);
  EXPECT_NEAR(app_->GetSfxVolume(), volumes.back(), 1e-9);
  // The music slider is silent.
  Vireo::Slider* music = d->mMusicSlider;
  // The thumb travels the slider's width less 20. At value 0.5 on a width of 240 that is 110, and
  // 10 more puts the mouse at 120, on the thumb.
  x = music->mX + static_cast<int>(music->mValue * (music->mWidth - 20)) + 10;  // on the thumb
  m()->MouseMove(x, MidY(music));
  m()->MouseDown(x, MidY(music), 1);
  m()->MouseMove(TrackX(music, 0.2), MidY(music));
  m()->MouseUp(TrackX(music, 0.2), MidY(music), 1);
  EXPECT_EQ(Clicks(), 1);
  EXPECT_LT(app_->GetMusicVolume(), 0.5);
}

// Position 0.8 of 240 is 192 pixels in, far from the thumb at 0. The slider's value changes on the
// press, the application's volume and the click sound follow on the release.
TEST_F(OptionsDialog, ATrackClickSetsTheSoundVolumeOnRelease) {
  app_->SetSfxVolume(0.0);
  DemoDialog* d = Open();
  Vireo::Slider* s = d->mSfxSlider;
  const int x = TrackX(s, 0.8), y = MidY(s);
  m()->MouseMove(x, y);
  m()->MouseDown(x, y, 1);
  EXPECT_GT(s->mValue, 0.5);  // the thumb is there at once
  EXPECT_EQ(app_->GetSfxVolume(), 0.0);
  EXPECT_EQ(Clicks(), 0);
  m()->MouseUp(x, y, 1);
  EXPECT_NEAR(app_->GetSfxVolume(), s->mValue, 1e-9);
  EXPECT_EQ(Clicks(), 1);
}

// One way through the windowed box: the application's mode flags, the clicks, and what must come
// of them. The box opens checked just when windowed is set and neither of the other two flags is.
struct ModeCase {
  const char* name;
  bool windowed, fullScreenWindow, forced;
  std::vector<bool> presses;  // clicks on the windowed box before OK
  bool boxAtOpen;
  // The mode changes recorded after OK, in order; empty when the box ends as it opened.
  std::vector<std::string> switches;
};

TEST_F(OptionsDialog, TheWindowedBoxAndOk) {
  const ModeCase cases[] = {
      {"windowed, left alone", true, false, false, {}, true, {}},
      {"windowed, to full screen", true, false, false, {true}, true, {"full screen"}},
      {"full screen, to a window", false, false, false, {true}, false, {"windowed"}},
      {"checked and unchecked again", false, false, false, {true, true}, false, {}},
      {"the full-screen window counts as full screen", true, true, false, {}, false, {}},
      {"forced: the box stays unchecked", true, false, true, {true}, false, {}},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The flags must stand before Open, because the box takes its first state from them. The
    // application is shared by the rows, so the recorded switches are cleared as well.
    app_->mIsWindowed = c.windowed;
    app_->mChangeDesktopMode = c.fullScreenWindow;
    app_->mWindowDoesNotFit = c.forced;
    app_->mSwitches.clear();
    DemoDialog* d = Open();
    EXPECT_EQ(d->mWindowedCheckbox->mChecked, c.boxAtOpen);
    for (bool press : c.presses)
      if (press) Click(d->mWindowedCheckbox);
    // The refused click leaves the box unchecked and puts a message over the options, which makes
    // two dialogs.
    if (c.forced) {
      EXPECT_FALSE(d->mWindowedCheckbox->mChecked);
      auto* info = dynamic_cast<InfoDialog*>(app_->GetDialog(InfoDialog::kDialogId));
      ASSERT_NE(info, nullptr);
      EXPECT_EQ(info->mText, GetParams().GetString(12));
      EXPECT_EQ(app_->GetDialogCount(), 2);
      // The message closes by itself and the options stay usable.
      for (int i = 0; i < 20; ++i) Step();
      Click(info->mOkButton);
      for (int i = 0; i < 40; ++i) Step();
      EXPECT_EQ(app_->GetDialogCount(), 1);
    }
    // The switch is recorded during the click on OK, not when the fade ends, so it is compared
    // before any step.
    Click(d->mOkButton);
    EXPECT_EQ(app_->mSwitches, c.switches);
    EXPECT_TRUE(d->mMusicSlider->mDisabled && d->mSfxSlider->mDisabled && d->mWindowedCheckbox->mDisabled &&
                d->mCursorCheckbox->mDisabled && d->mOkButton->mDisabled);
    // The dialog must be gone before the next row opens another under the same application.
    for (int i = 0; i < 40; ++i) Step();
    EXPECT_EQ(app_->GetDialogCount(), 0);
  }
}

TEST_F(OptionsDialog, ASmallDisplayHidesTheWindowedBox) {
  app_->mReducedDisplay = true;
  DemoDialog* d = Open();
  EXPECT_FALSE(d->mWindowedCheckbox->mVisible);
  EXPECT_TRUE(d->mCursorCheckbox->mVisible);
}

// Cursor 3 stands for any cursor other than 0. Checking the box sets the cursor to 0; it is put
// back to 3 before the second click to show that unchecking leaves it alone.
TEST_F(OptionsDialog, TheCursorBox) {
  app_->SetSystemCursor(false);
  app_->SetCursor(3);
  DemoDialog* d = Open();
  EXPECT_FALSE(d->mCursorCheckbox->mChecked);
  Click(d->mCursorCheckbox);
  EXPECT_TRUE(app_->IsSystemCursor());
  EXPECT_EQ(app_->GetCursor(), 0);
  app_->SetCursor(3);
  Click(d->mCursorCheckbox);
  EXPECT_FALSE(app_->IsSystemCursor());
  EXPECT_EQ(app_->GetCursor(), 3);  // unchecking only clears the flag
  EXPECT_EQ(Clicks(), 2);
  // Opened again, the box shows the flag.
  app_->SetSystemCursor(true);
  Click(d->mOkButton);
  for (int i = 0; i < 40; ++i) Step();
  EXPECT_TRUE(Open()->mCursorCheckbox->mChecked);
}

}  // namespace
}  // namespace alembra::test
