/*
 * Adds a check box to a one-button dialog; the box is a widget of its own, so the overrides here
 * add, remove and place it along with the dialog.
 */
#include "game/screens/DemoDialog.h"

#include "framework/graphics/Color.h"
#include "framework/widgets/Checkbox.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/ResourceId.h"

DemoDialog::DemoDialog(const std::wstring& header, const std::wstring& lines)
    : Dialog(IMAGE_DIALOG_BOX, IMAGE_MAIN_BTN_NORMAL_SHORT, kDialogId, true, header, lines, L"OK", BUTTONS_FOOTER),
      mFullScreenCheckbox(new Vireo::Checkbox(IMAGE_CHECKBOX, IMAGE_CHECKBOX, 1, this)) {
  SetHeaderFont(FONT_HEADER);
  SetLinesFont(FONT_TEXT);
  SetButtonFont(FONT_BUTTON);
  SetColor(0, Vireo::Color(0, 0, 0));
  SetColor(1, Vireo::Color(0, 0, 0));
  Vireo::VireoAppBase* app = Vireo::gAppBase;
  // The box starts checked in full-screen mode, and unchecked when there is no application object.
  mFullScreenCheckbox->mChecked = app && !app->mIsWindowed;
}

DemoDialog::~DemoDialog() {
  if (mFullScreenCheckbox->mWidgetManager) mFullScreenCheckbox->mWidgetManager->RemoveWidget(mFullScreenCheckbox);
  delete mFullScreenCheckbox;
}

void DemoDialog::AddedToManager(Vireo::WidgetManager* manager) {
  Dialog::AddedToManager(manager);
  manager->AddWidget(mFullScreenCheckbox);
  // Keeps the box above the dialog's own picture.
  manager->BringToFront(mFullScreenCheckbox);
}

void DemoDialog::RemovedFromManager(Vireo::WidgetManager* manager) {
  Dialog::RemovedFromManager(manager);
  manager->RemoveWidget(mFullScreenCheckbox);
}

void DemoDialog::Resize(int x, int y, int width, int height) {
  Dialog::Resize(x, y, width, height);
  // A dialog at (200, 100) with a height of 400 puts the box at (240, 300).
  mFullScreenCheckbox->Resize(x + 40, y + height / 2, 32, 32);
}

void DemoDialog::ButtonDepress(int id) {
  if (id != ID_YES) return;
  if (Vireo::gAppBase) Vireo::gAppBase->KillDialog(this);
}

// Counts the report and leaves the screen mode alone.
void DemoDialog::CheckboxChecked(int, bool) { ++mFullScreenReports; }
