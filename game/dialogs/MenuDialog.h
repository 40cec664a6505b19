#pragma once
// The in-game menu (dialog 5): resume, options, restart the level or
// mini-game, or leave for the main menu. Restart and leave are asked again
// through a confirmation; while a dialog the menu opened is on screen the
// menu stays open but invisible, and fades in again once it is alone.

#include "game/dialogs/GameDialog.h"

class SureDialog;

class MenuDialog : public GameDialog {
 public:
  static constexpr int kDialogId = 5;
  enum ButtonId { RESUME_BUTTON_ID = 0, OPTIONS_BUTTON_ID = 1, RESTART_BUTTON_ID = 2, MAIN_MENU_BUTTON_ID = 3 };
  enum Action { ACTION_NONE = -1, ACTION_RESUME = 0, ACTION_OPTIONS = 1, ACTION_RESTART = 2, ACTION_MAIN_MENU = 3 };

  // The confirmation this menu opened, forgotten once the menu is alone
  // again; only compared with the open dialog 3, never read, since it
  // removes itself when answered No.
  const SureDialog* mConfirmation = nullptr;
  int mLastPressed = -1;  // keeps its value after the press was dealt with

  MenuDialog(const std::wstring& header, const std::wstring& text);

  void UpdateF(float t) override;
  void Update() override;
  void Draw(Vireo::Graphics* g) override;
  void SetAlpha(int a) override;
  void ButtonDepress(int id) override;

 protected:
  void LayOut() override;
  bool ShowsBox() override;
  void DrawTexts(Vireo::Graphics* g) override;

 private:
  // Removes this dialog, and the confirmation while it is still the open
  // dialog 3.
  void RemoveWithConfirmation();
  void RestartConfirmed();
};
