/*
 * Shows a box with a header, word-wrapped lines, a footer and up to two buttons, lets the mouse
 * drag it, and reports button events to the dialog listener. The buttons are separate widgets in
 * the same manager, so the dialog adds, removes, stacks and places them along with itself. A click
 * reaches ButtonDepress, which stores the id in mResult, and WaitForResult pumps the program until
 * that happens. Draw and GetPreferredHeight add up the same font heights and gaps, so a change to
 * one needs the same change in the other.
 */
#include "framework/widgets/Dialog.h"

#include <algorithm>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/DialogListener.h"
#include "framework/widgets/WidgetAppServices.h"
#include "framework/widgets/WidgetManager.h"
#include "framework/widgets/WidgetWatch.h"

namespace Vireo {

namespace {

const std::wstring kYes = L"YES";
const std::wstring kNo = L"NO";
const std::wstring kOk = L"OK";
const std::wstring kCancel = L"CANCEL";

// By index: 0 header, 1 lines, 2 footer, 3 button label, 4 button label under the mouse, 5 face
// and 6 outline of the plain box.
constexpr int kDefaultColors[7][3] = {
    {255, 255, 255}, {255, 255, 0}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {80, 80, 80}, {255, 255, 255},
};

// Falls back to the global services when the dialog is in no manager or its manager has no app.
WidgetAppServices* AppOf(WidgetManager* manager) {
  return manager && manager->mApp ? manager->mApp : GetWidgetAppServices();
}

}  // namespace

Dialog::Dialog(Image* componentImage, Image* buttonComponentImage, int id, bool isModal, const std::wstring& header,
               const std::wstring& lines, const std::wstring& footer, int buttonMode)
    : mComponentImage(componentImage),
      mHeader(header),
      mFooter(footer),
      mButtonMode(buttonMode),
      mId(id),
      mIsModal(isModal) {
  WidgetAppServices* app = GetWidgetAppServices();
  mDialogListener = app ? app->GetDialogListener() : nullptr;
  if (buttonMode == BUTTONS_YES_NO || buttonMode == BUTTONS_OK_CANCEL) {
    mYesButton = new DialogButton(buttonComponentImage, ID_YES, this);
    mYesButton->mLabel = buttonMode == BUTTONS_YES_NO ? kYes : kOk;
    mNoButton = new DialogButton(buttonComponentImage, ID_NO, this);
    mNoButton->mLabel = buttonMode == BUTTONS_YES_NO ? kNo : kCancel;
  } else if (buttonMode == BUTTONS_FOOTER) {
    // The footer text becomes the label of a single button that reports ID_YES, so Draw and
    // GetPreferredHeight leave the footer out in this mode.
    mYesButton = new DialogButton(buttonComponentImage, ID_YES, this);
    mYesButton->mLabel = mFooter;
  }
  mLines = lines;
  mButtonHeight = buttonComponentImage ? buttonComponentImage->GetHeight() : 24;
  mHasTransparencies = true;
  mHasAlpha = true;
  mPriority = 1;
  // Plain buttons have a light face, so their labels start black. Each
  // dialog keeps its own defaults: a dialog made without a button image does
  // not recolour the labels of the dialogs made after it.
  int colors[7][3];
  std::copy(&kDefaultColors[0][0], &kDefaultColors[0][0] + 21, &colors[0][0]);
  if (!buttonComponentImage) {
    for (int i = 3; i <= 4; ++i) colors[i][0] = colors[i][1] = colors[i][2] = 0;
  }
  SetColors(colors, 7);
}

Dialog::~Dialog() {
  delete mYesButton;
  delete mNoButton;
  delete mHeaderFont;
  delete mLinesFont;
}

void Dialog::SetAppCursor(int cursorNum) {
  if (WidgetAppServices* app = AppOf(mWidgetManager)) app->SetCursor(cursorNum);
}

// Entries 3 and 4 are also passed on to the buttons as their colours 0 and 1, the label at rest
// and under the mouse.
void Dialog::SetColor(int index, const Color& color) {
  Widget::SetColor(index, color);
  for (DialogButton* button : {mYesButton, mNoButton}) {
    if (!button) continue;
    if (index == 3) button->SetColor(0, color);
    if (index == 4) button->SetColor(1, color);
  }
}

void Dialog::SetButtonFont(Font* font) {
  if (mYesButton) mYesButton->SetFont(font);
  if (mNoButton) mNoButton->SetFont(font);
}

void Dialog::SetHeaderFont(Font* font) {
  delete mHeaderFont;
  mHeaderFont = font ? font->Duplicate() : nullptr;
}

void Dialog::SetLinesFont(Font* font) {
  delete mLinesFont;
  mLinesFont = font ? font->Duplicate() : nullptr;
}

// Without app services the fonts stay null; Draw then stops after the box, and GetPreferredHeight
// leaves the text out.
void Dialog::EnsureFonts() {
  WidgetAppServices* app = AppOf(mWidgetManager);
  if (!app) return;
  if (!mHeaderFont) mHeaderFont = app->CreateSysFont("Arial Unicode MS", 14, 0, false, false, false);
  if (!mLinesFont) mLinesFont = app->CreateSysFont("Arial Unicode MS", 12, 0, false, false, false);
}

bool Dialog::IsModal() { return mIsModal; }

void Dialog::AddedToManager(WidgetManager* manager) {
  Widget::AddedToManager(manager);
  if (mYesButton) manager->AddWidget(mYesButton);
  if (mNoButton) manager->AddWidget(mNoButton);
}

void Dialog::RemovedFromManager(WidgetManager* manager) {
  Widget::RemovedFromManager(manager);
  if (mYesButton) manager->RemoveWidget(mYesButton);
  if (mNoButton) manager->RemoveWidget(mNoButton);
}

// The buttons do not move with the dialog in the stacking order, so they are put back in front of
// it; otherwise it would cover them.
void Dialog::StackingOrderChanged() {
  if (!mWidgetManager) return;
  if (mYesButton) mWidgetManager->PlaceInFront(mYesButton, this);
  if (mNoButton) mWidgetManager->PlaceInFront(mNoButton, this);
}

void Dialog::Update() { Widget::Update(); }

void Dialog::Resize(int x, int y, int width, int height) {
  WidgetWatch self(this);
  Widget::Resize(x, y, width, height);  // hover handlers may delete this dialog
  if (!self.Alive()) return;
  const Insets& bg = mBackgroundInsets;
  const Insets& ct = mContentInsets;
  // The buttons are placed in the manager's coordinates, hence the added x and y, whereas Draw
  // works from the dialog's own corner.
  const int buttonY = y + height - bg.bottom - ct.bottom - mButtonHeight;
  if (mYesButton && mNoButton) {
    // With a width of 400, insets totalling 80, side padding 10 and a gap of 20, each button gets
    // (400 - 80 - 20 - 20) / 2 = 140.
    const int w = (width - bg.left - bg.right - ct.left - ct.right - 2 * mButtonSidePadding - mButtonGap) / 2;
    const int firstX = x + ct.left + bg.left + mButtonSidePadding;
    mYesButton->Resize(firstX, buttonY, w, mButtonHeight);
    mNoButton->Resize(firstX + w + mButtonGap, buttonY, w, mButtonHeight);
  } else if (mYesButton) {
    // A lone button fills the width between the insets; the side padding is not applied.
    mYesButton->Resize(x + bg.left + ct.left, buttonY, width - bg.left - bg.right - ct.left - ct.right, mButtonHeight);
  }
}

void Dialog::Draw(Graphics* g) {
  EnsureFonts();
  const Insets& bg = mBackgroundInsets;
  const Insets& ct = mContentInsets;
  if (mComponentImage) {
    g->DrawImageBox(Rect(ct.left, ct.top, mWidth - ct.left - ct.right, mHeight - ct.top - ct.bottom), mComponentImage);
  } else {
    g->SetColor(GetColor(6, Color::White));
    g->DrawRect(12, 12, mWidth - 25, mHeight - 25);
    g->SetColor(GetColor(5, Color(80, 80, 80)));
    g->FillRect(13, 13, mWidth - 26, mHeight - 26);
    // A half-transparent shadow in two strips. The right one ends at mHeight - 12, where the
    // bottom one begins, so the corner is not darkened twice.
    g->SetColor(Color(0, 0, 0, 128));
    g->FillRect(mWidth - 12, 24, 12, mHeight - 36);
    g->FillRect(24, mHeight - 12, mWidth - 24, 12);
  }
  if (!mHeaderFont || !mLinesFont) return;

  int y = bg.top + ct.top;
  if (!mHeader.empty()) {
    // Moves y down by the ascent without its padding; the rest of the header's height is added
    // after drawing. With ascent 16, padding 3, height 20 and a gap of 10, y grows by 13 and then
    // 14, which equals the 20 - 3 + 10 counted in GetPreferredHeight.
    y += mHeaderFont->GetAscent() - mHeaderFont->GetAscentPadding();
    g->SetFont(mHeaderFont);
    g->SetColor(GetColor(0));
    DrawCenteredLine(g, y, mHeader);
    y += mHeaderFont->GetHeight() - mHeaderFont->GetAscent() + mSpaceAfterHeader;
  }
  g->SetFont(mLinesFont);
  g->SetColor(GetColor(1));
  // The text is 4 narrower than the space between the insets. GetPreferredHeight wraps at the same
  // width; a different one could break lines elsewhere and give a wrong height.
  const Rect box(bg.left + ct.left + 2, y, mWidth - bg.left - bg.right - ct.left - ct.right - 4, 0);
  y += WriteWordWrapped(g, box, mLines, mLinesFont->GetLineSpacing() + mLineSpacingOffset, mLinesJustification);
  if (!mFooter.empty() && mButtonMode != BUTTONS_FOOTER) {
    y += 8 + mHeaderFont->GetLineSpacing();
    g->SetFont(mHeaderFont);
    g->SetColor(GetColor(2));
    DrawCenteredLine(g, y, mFooter);
  }
}

int Dialog::GetPreferredHeight(int width) {
  EnsureFonts();
  const Insets& bg = mBackgroundInsets;
  const Insets& ct = mContentInsets;
  int h = bg.top + bg.bottom + ct.top + ct.bottom;
  bool counted = false;
  if (mHeaderFont && !mHeader.empty()) {
    h += mHeaderFont->GetHeight() - mHeaderFont->GetAscentPadding();
    counted = true;
  }
  if (mLinesFont && !mLines.empty()) {
    if (!mHeader.empty()) h += mSpaceAfterHeader;
    Graphics measure;
    measure.SetFont(mLinesFont);
    h += GetWordWrappedHeight(&measure, width - bg.left - bg.right - ct.left - ct.right - 4, mLines,
                              mLinesFont->GetLineSpacing() + mLineSpacingOffset);
    counted = true;
  }
  if (mHeaderFont && !mFooter.empty() && mButtonMode != BUTTONS_FOOTER) {
    if (counted) h += 8;
    h += mHeaderFont->GetLineSpacing();
    counted = true;
  }
  // Testing mYesButton is enough, as the second button exists only beside it and shares its row.
  // With a height of 24 the row adds 32, or 40 below any text.
  if (mYesButton) {
    if (counted) h += 8;
    h += 8 + mButtonHeight;
  }
  return h;
}

void Dialog::MouseDown(int x, int y, int button, int clicks) {
  // A press with any other click count does not start a drag.
  if (clicks != 1) return;
  SetAppCursor(2);
  mDragging = true;
  // The grab point is relative to the dialog, which is why MouseDrag adds mX and mY.
  mDragMouseX = x;
  mDragMouseY = y;
}

void Dialog::MouseDrag(int x, int y) {
  if (!mDragging || !mWidgetManager) return;
  const int managerWidth = mWidgetManager->mWidth;
  const int managerHeight = mWidgetManager->mHeight;
  int newX = mX + x - mDragMouseX;
  int newY = mY + y - mDragMouseY;
  // The dialog may hang over the manager's edges by up to 8: with a manager 800 wide and a dialog
  // 300 wide, newX stays between -8 and 508. If the dialog is too wide for both limits, the right
  // edge wins.
  newX = std::max(newX, -8);
  if (newX + mWidth > managerWidth + 8) newX = managerWidth - mWidth + 8;
  newY = std::max(newY, -8);
  if (newY + mHeight > managerHeight + 8) newY = managerHeight - mHeight + 8;
  // The grab point stays just inside the dialog when the mouse is held off it.
  mDragMouseX = std::clamp(mX + x - newX, 8, std::max(8, mWidth - 9));
  // The inner max keeps the upper bound from falling below 8 in a dialog smaller than 17, since
  // std::clamp needs ordered bounds. Both grab values use the position from before Move.
  mDragMouseY = std::clamp(mY + y - newY, 8, std::max(8, mHeight - 9));
  Move(newX, newY);
}

void Dialog::MouseUp(int, int, int, int) {
  if (!mDragging) return;
  SetAppCursor(0);
  mDragging = false;
}

void Dialog::ButtonPress(int id) {
  if ((id == ID_YES || id == ID_NO) && mDialogListener) mDialogListener->DialogButtonPress(mId, id);
}

void Dialog::ButtonDepress(int id) {
  if (id != ID_YES && id != ID_NO) return;
  // Stored before the listener is told, because the listener may delete the dialog; no member is
  // touched after that call.
  mResult = id;
  if (mDialogListener) mDialogListener->DialogButtonDepress(mId, id);
}

// Returns kNoResult if the dialog leaves its manager or the pump stops before a button is clicked.
// mResult is not reset here, so a dialog that already has an answer returns it without pumping.
int Dialog::WaitForResult(bool autoKill) {
  WidgetAppServices* app = AppOf(mWidgetManager);
  if (!app) return mResult;
  // The pump may delete this dialog (another part of the program killing it);
  // the last result seen is then the answer.
  WidgetWatch self(this);
  int result = mResult;
  while (mWidgetManager && mResult == kNoResult) {
    const bool running = app->PumpStep(nullptr);
    if (!self.Alive()) return result;
    // Copied after each step so that the answer outlives the dialog; for the same reason the local
    // copy is returned after KillDialog.
    result = mResult;
    if (!running) break;
  }
  if (autoKill) app->KillDialog(mId);
  return result;
}

}  // namespace Vireo
