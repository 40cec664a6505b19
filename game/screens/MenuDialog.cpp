/*
 * Builds a yes/no dialog, relabels its two buttons from the string parameters, and on release
 * closes itself before passing the choice to the application.
 */
#include "game/screens/MenuDialog.h"

#include "framework/graphics/Color.h"
#include "framework/widgets/DialogButton.h"
#include "game/app/GameApp.h"
#include "game/app/GameParams.h"
#include "game/app/ResourceId.h"

MenuDialog::MenuDialog(const std::wstring& header, const std::wstring& text)
    : Dialog(IMAGE_DIALOG_BOX, IMAGE_MAIN_BTN_NORMAL_SHORT, kDialogId, true, header, text, L"", BUTTONS_YES_NO) {
  SetHeaderFont(FONT_HEADER);
  SetLinesFont(FONT_TEXT);
  SetButtonFont(FONT_BUTTON);
  SetColor(0, Vireo::Color(0, 0, 0));
  SetColor(1, Vireo::Color(0, 0, 0));
  // The labels of the resume and main menu buttons.
  if (mYesButton) mYesButton->mLabel = GetParams().GetString(28);
  if (mNoButton) mNoButton->mLabel = GetParams().GetString(26);
}

void MenuDialog::ButtonDepress(int id) {
  if (id != ID_YES && id != ID_NO) return;
  auto* app = dynamic_cast<GameApp*>(Vireo::gAppBase);
  if (!app) return;
  // From here on only the id and the local app pointer are used, so the dialog need not outlive
  // this call.
  app->KillDialog(this);
  if (id == ID_YES)
    app->FocusBoard();
  else
    app->ReturnToMainScreen();
}
