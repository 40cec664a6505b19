/*
 * Runs the options dialog on top of GameDialog's fade states. The constructor makes the widgets
 * and loads the volumes, LayOut places them whenever the dialog is resized, and AddedToManager
 * sets the two boxes and hands the widgets to the manager. Control then comes back through the
 * listener calls: sliders and the cursor box act directly, while OK settles the window mode,
 * disables the widgets and starts the fade out. During the fades SetAlpha swaps faded picture
 * copies into the widgets, and closing returns the focus to the board.
 */
#include "game/dialogs/DemoDialog.h"

#include "framework/app/VireoAppBase.h"
#include "framework/directx/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/Checkbox.h"
#include "framework/widgets/Slider.h"
#include "framework/widgets/WidgetManager.h"
#include "game/dialogs/InfoDialog.h"
#include "game/services/GameAppFace.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"

namespace {
struct Extent {
  int width, height;
};

// Points, strings and rects are numbered separately, so the same number can occur twice: 51 is the
// windowed box's point and also the title's string.
constexpr int kWindowedPlace = 51;  // points: offsets from the dialog's corner
constexpr int kCursorPlace = 52;
constexpr int kMusicPlace = 54;
constexpr int kOkPlace = 55;
constexpr int kSfxPlace = 56;
constexpr int kSliderLabelOffset = 57;  // point
constexpr int kTitlePlace = 62;         // point
constexpr int kOkLabel = 24;            // strings
constexpr int kMusicLabel = 42;
constexpr int kSfxLabel = 49;
constexpr int kCursorLabel = 36;
constexpr int kWindowedLabel = 35;
constexpr int kTitle = 51;
constexpr int kNoWindowMessage = 12;
constexpr int kLabelColour = 29;  // rects used as colours
constexpr int kTitleColour = 30;
constexpr int kTitleWidth = 170;
constexpr int kArrowCursor = 0;

Extent SizeOf(Vireo::Image* image) { return image ? Extent{image->GetWidth(), image->GetHeight()} : Extent{0, 0}; }

// The rect's x, y and width serve as red, green and blue, its height is ignored: (300, 128, -5, 0)
// at alpha 200 gives (255, 128, 0, 200).
Vireo::Color ColourAt(const Vireo::Rect& c, int a) {
  return Vireo::Color(GameDialog::ClampAlpha(c.x), GameDialog::ClampAlpha(c.y), GameDialog::ClampAlpha(c.width),
                      GameDialog::ClampAlpha(a));
}

double AppVolume(bool music) {
  Vireo::VireoAppBase* app = Vireo::gAppBase;
  if (!app) return 0.0;
  return music ? app->GetMusicVolume() : app->GetSfxVolume();
}
}  // namespace

// The sliders get no track picture because DrawTexts draws the tracks itself, at the dialog's
// alpha.
DemoDialog::DemoDialog(const std::wstring& header, const std::wstring& lines)
    : GameDialog(IMAGE_DIALOG_BOX, kDialogId, header, lines),
      mMusicSlider(new Vireo::Slider(nullptr, IMAGE_SLIDER_THUMB, MUSIC_SLIDER_ID, this)),
      mSfxSlider(new Vireo::Slider(nullptr, IMAGE_SLIDER_THUMB, SFX_SLIDER_ID, this)),
      mOkButton(AddPushButton(OK_BUTTON_ID, GetParams().GetString(kOkLabel))),
      mCursorCheckbox(new Vireo::Checkbox(IMAGE_CHECKBOX, IMAGE_CHECKBOX, CURSOR_BOX_ID, this)),
      mWindowedCheckbox(new Vireo::Checkbox(IMAGE_CHECKBOX, IMAGE_CHECKBOX, WINDOWED_BOX_ID, this)),
      mThumbCopy(std::make_unique<Vireo::DDImage>()),
      mCheckboxCopy(std::make_unique<Vireo::DDImage>()) {
  mMusicSlider->SetValue(AppVolume(true));
  mSfxSlider->SetValue(AppVolume(false));
}

// The OK button is left out because the base destructor deletes it with the frame's buttons. The
// faded copies are members and outlive this body, so the widgets never point at a freed picture.
DemoDialog::~DemoDialog() {
  for (Vireo::Widget* w :
       std::initializer_list<Vireo::Widget*>{mMusicSlider, mSfxSlider, mCursorCheckbox, mWindowedCheckbox}) {
    if (w->mWidgetManager) w->mWidgetManager->RemoveWidget(w);
    delete w;
  }
}

bool DemoDialog::PlainWindowed() {
  Vireo::VireoAppBase* app = Vireo::gAppBase;
  return app && app->mIsWindowed && !app->mChangeDesktopMode && !app->mWindowDoesNotFit;
}

void DemoDialog::AddedToManager(Vireo::WidgetManager* manager) {
  GameDialog::AddedToManager(manager);  // the OK button with the frame's buttons
  manager->AddWidget(mMusicSlider);
  manager->AddWidget(mSfxSlider);
  const int w = SizeOf(IMAGE_CHECKBOX).width / 2, h = SizeOf(IMAGE_CHECKBOX).height;
  // The checkbox picture holds both states side by side: at 60 wide, x 0 to 29 is the unchecked
  // half and 30 to 59 the checked one.
  for (Vireo::Checkbox* box : {mCursorCheckbox, mWindowedCheckbox}) {
    box->mUncheckedRect = Vireo::Rect(0, 0, w, h);
    box->mCheckedRect = Vireo::Rect(w, 0, w, h);
  }
  mWindowedCheckbox->SetChecked(PlainWindowed(), false);
  mWindowedAtOpen = mWindowedCheckbox->mChecked;
  GameAppFace* app = Game();
  if (app && app->IsSystemCursor()) mCursorCheckbox->SetChecked(true, false);
  manager->AddWidget(mCursorCheckbox);
  manager->AddWidget(mWindowedCheckbox);
  // Hidden only after its state was stored in mWindowedAtOpen, so an untouched box makes OK leave
  // the screen mode alone. DrawTexts drops the label on the same condition.
  if (Vireo::gAppBase && Vireo::gAppBase->mReducedDisplay) mWindowedCheckbox->SetVisible(false);
}

void DemoDialog::RemovedFromManager(Vireo::WidgetManager* manager) {
  GameDialog::RemovedFromManager(manager);
  manager->RemoveWidget(mMusicSlider);
  manager->RemoveWidget(mSfxSlider);
  manager->RemoveWidget(mCursorCheckbox);
  manager->RemoveWidget(mWindowedCheckbox);
}

void DemoDialog::LayOut() {
  const GameParams& params = GetParams();
  auto place = [&](Vireo::Widget* w, int point, Extent size) {
    const Vireo::Point& p = params.GetPoint(point);
    w->Resize(mX + p.x, mY + p.y, size.width, size.height);
  };
  const Extent track = SizeOf(IMAGE_SLIDER_TRACK);
  place(mMusicSlider, kMusicPlace, track);
  place(mSfxSlider, kSfxPlace, track);
  place(mOkButton, kOkPlace, SizeOf(IMAGE_MAIN_BTN_NORMAL_SHORT));
  const Extent box{SizeOf(IMAGE_CHECKBOX).width / 2, SizeOf(IMAGE_CHECKBOX).height};
  place(mCursorCheckbox, kCursorPlace, box);
  place(mWindowedCheckbox, kWindowedPlace, box);
  // Every resize puts the unfaded picture back; the next SetAlpha replaces it with the faded copy.
  mOkButton->mUpImage = IMAGE_MAIN_BTN_NORMAL_SHORT;
  mOkButton->mOverImage = IMAGE_MAIN_BTN_OVER_SHORT;
  mOkButton->mDownImage = IMAGE_MAIN_BTN_DOWN_SHORT;
}

void DemoDialog::Update() {
  GameDialog::Update();
  mOkButton->Update();  // its mouse-over fade runs twice as fast
}

void DemoDialog::UpdateF(float t) {
  // Read before FadeStates, which may itself move from fading out to closing. Read afterwards, the
  // board would get the focus one update before the dialog is closed.
  const bool closing = mState == STATE_CLOSING;
  FadeStates(t);
  if (closing)
    if (GameAppFace* app = Game()) app->FocusBoard();
}

void DemoDialog::SetAlpha(int a) {
  FadeCopy(mButtonCopy.get(), IMAGE_MAIN_BTN_NORMAL_SHORT, a);
  FadeButton(mOkButton, mButtonCopy.get(), a);
  FadeCopy(mThumbCopy.get(), IMAGE_SLIDER_THUMB, a);
  FadeCopy(mCheckboxCopy.get(), IMAGE_CHECKBOX, a);
  if (mThumbCopy->GetWidth() > 0) mMusicSlider->mThumbImage = mSfxSlider->mThumbImage = mThumbCopy.get();
  // One copy can serve both states, since the checked and unchecked rects pick the half to show.
  if (mCheckboxCopy->GetWidth() > 0)
    for (Vireo::Checkbox* box : {mCursorCheckbox, mWindowedCheckbox})
      box->mUncheckedImage = box->mCheckedImage = mCheckboxCopy.get();
}

void DemoDialog::DrawTexts(Vireo::Graphics* g) {
  const GameParams& params = GetParams();
  const Vireo::Point& sfx = params.GetPoint(kSfxPlace);
  g->SetColor(Vireo::Color(255, 255, 255, mAlpha));
  if (IMAGE_SLIDER_TRACK) {
    g->DrawImage(IMAGE_SLIDER_TRACK, sfx.x, sfx.y);
    // The music track takes the sound slider's x and the distance between the two sliders. With
    // the dialog at y 100, the sound point at 200 and the music point at 150, the sliders are at
    // 300 and 250, giving 200 + 250 - 300 = 150.
    g->DrawImage(IMAGE_SLIDER_TRACK, sfx.x, sfx.y + mMusicSlider->mY - mSfxSlider->mY);
  }
  g->SetFont(FONT_TEXT);
  g->SetColor(ColourAt(params.GetRect(kLabelColour), mAlpha));
  const Vireo::Point& label = params.GetPoint(kSliderLabelOffset);
  // Widget positions are on the screen but drawing is relative to the dialog, hence the
  // subtraction of mX and mY. The label starts one slider height above its slider, then moves by
  // the offset point.
  for (Vireo::Slider* s : {mMusicSlider, mSfxSlider})
    g->DrawString(params.GetString(s == mMusicSlider ? kMusicLabel : kSfxLabel), s->mX - mX + label.x,
                  s->mY - s->mHeight + label.y - mY);
  auto boxLabel = [&](Vireo::Checkbox* box, int text) {
    g->DrawString(params.GetString(text), box->mX + box->mWidth - mX + 10, box->mY - mY + 20);
  };
  boxLabel(mCursorCheckbox, kCursorLabel);
  if (!(Vireo::gAppBase && Vireo::gAppBase->mReducedDisplay)) boxLabel(mWindowedCheckbox, kWindowedLabel);
  g->SetFont(FONT_HEADER);
  g->SetColor(ColourAt(params.GetRect(kTitleColour), mAlpha));
  const Vireo::Point& title = params.GetPoint(kTitlePlace);
  g->WriteWordWrapped(Vireo::Rect(title.x, title.y, kTitleWidth, 0), params.GetString(kTitle), -1, 0);
}

void DemoDialog::SliderValueChanged(int id, double value) {
  Vireo::VireoAppBase* app = Vireo::gAppBase;
  if (!app) return;
  if (id == MUSIC_SLIDER_ID) {
    app->SetMusicVolume(value);
  } else if (id == SFX_SLIDER_ID) {
    app->SetSfxVolume(value);
    if (!mSfxSlider->mDragging) PlayClick();  // the test sound, once the thumb is let go
  }
}

void DemoDialog::CheckboxChecked(int id, bool checked) {
  Vireo::VireoAppBase* app = Vireo::gAppBase;
  if (id == CURSOR_BOX_ID) {
    if (GameAppFace* game = Game()) game->SetSystemCursor(checked);
    if (checked && app) app->SetCursor(kArrowCursor);
  } else if (id == WINDOWED_BOX_ID) {
    // PlainWindowed is false when the window does not fit, so the box opened unchecked. Unchecking
    // it again after the message makes it equal to mWindowedAtOpen, and OK then switches nothing.
    if (app && app->mWindowDoesNotFit && checked) {
      Open(new InfoDialog(L"", GetParams().GetString(kNoWindowMessage)), IMAGE_DIALOG_BOX_RESTART);
      mWindowedCheckbox->SetChecked(false, false);
    }
  }
  PlayClick();
}

void DemoDialog::ButtonDepress(int id) {
  Dialog::ButtonDepress(id);
  if (id == OK_BUTTON_ID) {
    Vireo::VireoAppBase* app = Vireo::gAppBase;
    if (app && mWindowedCheckbox->mChecked != mWindowedAtOpen)
      app->SwitchScreenMode(mWindowedCheckbox->mChecked, app->Is3DAccelerationSupported(), false);
    // Disabled before the fade starts, so that a second OK or a late slider move cannot act while
    // the dialog is disappearing.
    for (Vireo::Widget* w :
         std::initializer_list<Vireo::Widget*>{mMusicSlider, mSfxSlider, mOkButton, mCursorCheckbox, mWindowedCheckbox})
      w->SetDisabled(true);
    SetState(STATE_FADING_OUT);
  }
  PlayClick();
}
