/*
 * Shows one message whose OK press starts the fade-out and disables the button at once, so that a
 * second press cannot start it again; the button's picture copy and the button itself take the
 * same clamped alpha and fade together.
 */
#include "game/dialogs/InfoDialog.h"

#include "framework/graphics/Image.h"
#include "framework/widgets/ButtonWidget.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"

namespace {
constexpr int kOkLabel = 24;  // string
constexpr int kOkPlace = 40;  // point: only its y, a screen coordinate
}  // namespace

InfoDialog::InfoDialog(const std::wstring& header, const std::wstring& text)
    : GameDialog(IMAGE_DIALOG_BOX_RESTART, kDialogId, header, L""),
      mText(text),
      mOkButton(AddPushButton(OK_BUTTON_ID, GetParams().GetString(kOkLabel))) {}

void InfoDialog::LayOut() {
  Vireo::Image* face = IMAGE_MAIN_BTN_NORMAL_SHORT;
  const int w = face ? face->GetWidth() : 0, h = face ? face->GetHeight() : 0;
  // Centres the button: a dialog at x 300 that is 400 wide, with a picture 100 wide, puts it at
  // 300 + 200 - 50 = 450. Without the picture its size is 0 by 0.
  mOkButton->Resize(mX + mWidth / 2 - w / 2, GetParams().GetPoint(kOkPlace).y, w, h);
}

void InfoDialog::SetAlpha(int a) {
  a = ClampAlpha(a);
  FadeCopy(mButtonCopy.get(), IMAGE_MAIN_BTN_NORMAL_SHORT, a);
  FadeButton(mOkButton, mButtonCopy.get(), a);
}

void InfoDialog::ButtonDepress(int id) {
  Dialog::ButtonDepress(id);
  if (id == OK_BUTTON_ID) {
    SetState(STATE_FADING_OUT);
    mOkButton->SetDisabled(true);
  }
  PlayClick();
}

void InfoDialog::Draw(Vireo::Graphics* g) {
  Resize(mX, mY, mWidth, mHeight);
  GameDialog::Draw(g);
}

void InfoDialog::DrawTexts(Vireo::Graphics* g) { DrawMessage(g, mText, 18, -5); }
