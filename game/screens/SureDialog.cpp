/*
 * Asks a yes/no question; either answer closes the dialog, and yes then shuts the application
 * down.
 */
#include "game/screens/SureDialog.h"

#include "framework/graphics/Color.h"
#include "game/app/GameApp.h"
#include "game/app/ResourceId.h"

SureDialog::SureDialog(const std::wstring& header, const std::wstring& lines)
    : Dialog(IMAGE_DIALOG_BOX_RESTART, nullptr, kDialogId, true, header, lines, L"", BUTTONS_YES_NO) {
  SetHeaderFont(FONT_HEADER);
  SetLinesFont(FONT_TEXT);
  SetButtonFont(FONT_BUTTON);
  SetColor(0, Vireo::Color(0, 0, 0));
  SetColor(1, Vireo::Color(0, 0, 0));
  mContentInsets = Vireo::Insets{30, 40, 30, 30};
}

void SureDialog::ButtonDepress(int id) {
  if (id != ID_YES && id != ID_NO) return;
  Vireo::VireoAppBase* app = Vireo::gAppBase;
  if (!app) return;
  // The dialog's own members are not touched after this, only the id and the local pointer.
  app->KillDialog(this);
  if (id == ID_YES) app->Shutdown();
}
