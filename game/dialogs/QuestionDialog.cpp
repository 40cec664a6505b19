/*
 * Builds a dialog with two push buttons, places them and fades them. The first button has id 0 and
 * the second id 1, and a derived class's ButtonDepress tells the answers apart by these numbers,
 * so its own enum has to agree with them.
 */
#include "game/dialogs/QuestionDialog.h"

#include "framework/graphics/Image.h"
#include "framework/widgets/ButtonWidget.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"

namespace {
constexpr int kButtonPlaces = 90;  // int array: first button x, y, second button x, y
}

QuestionDialog::QuestionDialog(int id, const std::wstring& header, const std::wstring& lines, const std::wstring& first,
                               const std::wstring& second)
    : GameDialog(IMAGE_DIALOG_BOX_RESTART, id, header, lines),
      mFirstButton(AddPushButton(0, first)),
      mSecondButton(AddPushButton(1, second)) {}

void QuestionDialog::LayOut() {
  const GameParams& params = GetParams();
  Vireo::Image* face = IMAGE_MAIN_BTN_NORMAL_SHORT;
  // Both buttons take the size of the short button picture; without it they are placed all the
  // same but measure 0 by 0.
  const int w = face ? face->GetWidth() : 0, h = face ? face->GetHeight() : 0;
  mFirstButton->Resize(mX + params.GetArrayElement<int>(kButtonPlaces, 0),
                       mY + params.GetArrayElement<int>(kButtonPlaces, 1), w, h);
  mSecondButton->Resize(mX + params.GetArrayElement<int>(kButtonPlaces, 2),
                        mY + params.GetArrayElement<int>(kButtonPlaces, 3), w, h);
}

void QuestionDialog::SetAlpha(int a) {
  // Clamped before use, so that the shared copy and both buttons get the same value.
  a = ClampAlpha(a);
  FadeCopy(mButtonCopy.get(), IMAGE_MAIN_BTN_NORMAL_SHORT, a);
  FadeButton(mFirstButton, mButtonCopy.get(), a);
  FadeButton(mSecondButton, mButtonCopy.get(), a);
}
