#include "game/screens/UserScreen.h"

#include <algorithm>

#include "framework/app/VireoAppBase.h"
#include "framework/directx/DDImage.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/ScrollbarWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/dialogs/GameDialog.h"
#include "game/dialogs/NameDialog.h"
#include "game/services/AudioManager.h"
#include "game/services/GameAppFace.h"
#include "game/services/GameParams.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceId.h"

namespace {
constexpr int kBoxSize = 75;                                                    // point: the box's width and height
constexpr int kDeletePlace = 30, kOkPlace = 31;                                 // points
constexpr int kDeleteLabel = 30, kOkLabel = 31, kNewProfile = 53, kTitle = 54;  // strings
constexpr float kFadeInSpeed = 63, kFadeOutSpeed = 64;                          // floats
constexpr int kButtonsAwayWithDialog = 510;
// A box no larger than the screen, so that its corner stays a place on it.
int BoxSide(int v, int screen) { return std::clamp(v, 0, screen); }
}  // namespace

UserScreen::UserScreen(GameAppFace* app) : mApp(app) {}

// The body runs before the members are destroyed, so the buttons are gone before mButtonCopy, the
// picture their mUpImage may point at.
UserScreen::~UserScreen() {
  delete mList;
  delete mScrollbar;
  for (Vireo::ButtonWidget* b : mButtons) delete b;
}

// Centres the box on the 1024 by 768 screen: a size of 600 by 400 gives the corner (212, 184), and
// a side larger than the screen gives 0.
void UserScreen::BoxCorner(int* x, int* y) const {
  const Vireo::Point& size = GetParams().GetPoint(kBoxSize);
  *x = (1024 - BoxSide(size.x, 1024)) / 2;
  *y = (768 - BoxSide(size.y, 768)) / 2;
}

void UserScreen::Setup() {
  const GameParams& params = GetParams();
  // Alpha 0 together with state 0 makes the following UpdateF calls fade the page in.
  mAlpha = 0;
  mButtonCopy = std::make_unique<Vireo::DDImage>();
  mState = 0;
  Vireo::Image* face = IMAGE_MAIN_BTN_NORMAL_SHORT;
  const int w = face ? face->GetWidth() : 0, h = face ? face->GetHeight() : 0;
  for (int i = 0; i < 2; ++i) {
    // The ids 1 and 2 equal DELETE_BUTTON_ID and OK_BUTTON_ID, which ButtonDepress compares
    // against.
    auto* b = new Vireo::ButtonWidget(i + 1, this);
    b->SetFont(FONT_BUTTON);
    b->mLabel = params.GetString(i == 0 ? kDeleteLabel : kOkLabel);
    b->mOverImage = IMAGE_MAIN_BTN_OVER_SHORT;
    b->mDownImage = IMAGE_MAIN_BTN_DOWN_SHORT;
    b->mUpImage = IMAGE_MAIN_BTN_NORMAL_SHORT;
    b->ShowHandCursor(true);
    b->SetColor(0, GameDialog::TextColor(0));
    b->SetColor(1, GameDialog::TextColor(1));
    const Vireo::Point& at = params.GetPoint(i == 0 ? kDeletePlace : kOkPlace);
    b->Resize(at.x, at.y, w, h);
    mButtons[i] = b;
  }
  mList = new Vireo::ListWidget(1, FONT_TEXT, this);
  mList->mDrawOutline = true;
  for (int i = 0; i < 6; ++i) mList->SetColor(i, Vireo::Color(255, 255, 255));
  mScrollbar = new Vireo::ScrollbarWidget(1, mList);
  for (int i = 0; i < 4; ++i) mScrollbar->SetColor(i, Vireo::Color(0, 0, 0));
  mList->mScrollbar = mScrollbar;
  mScrollbar->SetHideWhenUnscrollable(true);
  int bx, by;
  BoxCorner(&bx, &by);
  const int boxWidth = BoxSide(params.GetPoint(kBoxSize).x, 1024);
  mList->Resize(bx + 67, by + 178, boxWidth - 120, 172);
  // The bar lies inside the list: with a box 600 wide the list is 480 wide, and the bar covers 454
  // to 479 of it, leaving one pixel at the right edge.
  mScrollbar->ResizeScrollbar(mList->mX + mList->mWidth - 26, mList->mY + 1, 25, mList->mHeight - 2);
  UpdateList();
}

void UserScreen::UpdateList() {
  ProfileManager& profiles = GetProfileManager();
  const int before = mList->GetLineCount();
  mList->RemoveAll();
  mList->AddLine(GetParams().GetString(kNewProfile), false);
  for (const PlayerProfile& p : profiles.profiles) mList->AddLine(p.name, false);
  const int count = mList->GetLineCount();
  // A list that grew since its last fill has a new profile at its end, which becomes current:
  // going from 3 lines to 4 sets index 2. The first fill finds no lines before it and so keeps the
  // stored index.
  if (count > before && before > 0) profiles.currentIndex = count - 2;
  mList->SetSelected(profiles.profiles.empty() ? 0 : profiles.currentIndex + 1);
}

// The list, the bar and the buttons are registered with the manager itself, so RemovedFromManager
// has to take out the same four.
void UserScreen::AddedToManager(Vireo::WidgetManager* manager) {
  Widget::AddedToManager(manager);
  manager->AddWidget(mList);
  manager->AddWidget(mScrollbar);
  manager->AddWidget(mButtons[0]);
  manager->AddWidget(mButtons[1]);
  manager->SetFocus(mList);
}

void UserScreen::RemovedFromManager(Vireo::WidgetManager* manager) {
  Widget::RemovedFromManager(manager);
  manager->RemoveWidget(mList);
  manager->RemoveWidget(mScrollbar);
  manager->RemoveWidget(mButtons[0]);
  manager->RemoveWidget(mButtons[1]);
}

void UserScreen::ListClicked(int id, int lineIndex, int) {
  if (id != 1 || lineIndex < 0) return;
  if (lineIndex >= 1) {
    mList->SetSelected(lineIndex);
    GetProfileManager().currentIndex = lineIndex - 1;
  } else {
    NameDialog::OpenNew();
  }
}

void UserScreen::ButtonDepress(int id) {
  AudioManager& audio = GetAudioManager();
  if (id == DELETE_BUTTON_ID) {
    const int s = mList->mSelectIdx;
    if (s < 1) {
      audio.PlaySound(SOUND_UI_CANT_USE, false);
      return;
    }
    const bool deleted = GetProfileManager().DeleteProfile(s - 1);
    audio.PlaySound(deleted ? SOUND_UI_CLICK : SOUND_UI_CANT_USE, false);
    UpdateList();
  } else if (id == OK_BUTTON_ID) {
    // Only a flag is set, so the page and its buttons are not removed while the button's own
    // callback is still running.
    mCloseRequested = true;
    audio.PlaySound(SOUND_UI_CLICK, false);
  }
}

void UserScreen::Update() {
  Widget::Update();
  if (mCloseRequested) {
    mCloseRequested = false;
    if (mList->mSelectIdx > 0) GetProfileManager().currentIndex = mList->mSelectIdx - 1;
    Close();
    return;
  }
  MarkDirty();
}

void UserScreen::Close() {
  if (mWidgetManager) mWidgetManager->RemoveWidget(this);
  if (mApp) {
    // The two calls below still read mApp from this object, so they rely on the deletion being put
    // off until later.
    mApp->SafeDeleteWidget(this);
    mApp->CloseUserScreen();
    mApp->FocusBoard();
  }
}

void UserScreen::UpdateF(float t) {
  const GameParams& params = GetParams();
  switch (mState) {
    case 0:
      if (mAlpha < 255) {
        // The value is applied before it is stepped: with steps of 100, SetAlpha gets 0, 100 and
        // 200, and the call after that sets exactly 255 and moves to state 1.
        SetAlpha(mAlpha);
        mAlpha += GameDialog::FadeStep(params.GetFloat(kFadeInSpeed), t);
      } else {
        mAlpha = 255;
        SetAlpha(255);
        mState = 1;
      }
      break;
    case 1:
      // Matters when SetState cuts a fade short: state 1 entered at alpha 120 jumps to 255 here.
      if (mAlpha != 255) {
        mAlpha = 255;
        SetAlpha(255);
      }
      break;
    case 2:
      if (mAlpha > 0) {
        SetAlpha(mAlpha);
        mAlpha -= GameDialog::FadeStep(params.GetFloat(kFadeOutSpeed), t);
      } else {
        mAlpha = 0;
        SetAlpha(0);
        mState = 3;
      }
      break;
    case 3:
      if (mAlpha != 0) {
        mAlpha = 0;
        SetAlpha(0);
      }
      break;
    default: break;
  }
}

void UserScreen::SetAlpha(int a) {
  GameDialog::FadeCopy(mButtonCopy.get(), IMAGE_MAIN_BTN_NORMAL_SHORT, a);
  for (Vireo::ButtonWidget* b : mButtons) {
    // An empty copy is not handed out; the button then keeps the picture it already had.
    if (mButtonCopy->GetWidth() > 0) b->mUpImage = mButtonCopy.get();
    b->SetColor(0, GameDialog::TextColor(0, a));
  }
  for (int i = 0; i < 4; ++i) mScrollbar->SetColor(i, Vireo::Color(0, 0, 0, GameDialog::ClampAlpha(a)));
  mList->mScrollbar = mScrollbar;
  mScrollbar->SetHideWhenUnscrollable(true);
}

void UserScreen::Draw(Vireo::Graphics* g) {
  const GameParams& params = GetParams();
  g->SetColorizeImages(true);
  // A fade step can carry mAlpha past either end, for example from 250 to 270, so it is held to
  // range before it becomes a colour.
  mAlpha = GameDialog::ClampAlpha(mAlpha);
  g->SetColor(Vireo::Color(255, 255, 255, mAlpha));
  const int dialogs = mApp ? mApp->GetDialogCount() : 0;
  // Both buttons take their height from the OK point. While a dialog is open they move 510 down,
  // so a button at y 300 goes to 810, below the 768 screen.
  const int buttonY = params.GetPoint(kOkPlace).y + (dialogs > 0 ? kButtonsAwayWithDialog : 0);
  for (Vireo::ButtonWidget* b : mButtons) b->Resize(b->mX, buttonY, b->mWidth, b->mHeight);
  int bx, by;
  BoxCorner(&bx, &by);
  mList->Resize(mList->mX, by + 180, mList->mWidth, mList->mHeight);
  mScrollbar->ResizeScrollbar(mScrollbar->mX, mList->mY + 1, mScrollbar->mWidth, mScrollbar->mHeight);
  if (IMAGE_MAIN_BG) g->DrawImageF(IMAGE_MAIN_BG, 0.0f, 0.0f);
  if (IMAGE_DIALOG_BOX) g->DrawImageF(IMAGE_DIALOG_BOX, static_cast<float>(bx), static_cast<float>(by));
  g->SetFont(FONT_TEXT);
  // The title is drawn at full alpha and does not take part in the fade.
  g->SetColor(Vireo::Color(255, 255, 255, 255));
  const std::wstring& title = params.GetString(kTitle);
  const int titleWidth = FONT_TEXT ? FONT_TEXT->StringWidth(title) : 0;
  g->DrawString(title, bx + (BoxSide(params.GetPoint(kBoxSize).x, 1024) - titleWidth) / 2 + 16, by + 70);
  g->SetColorizeImages(false);
}
