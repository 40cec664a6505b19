#pragma once
// The question after a bar level ended without reaching its goal (dialog
// 3): restart the same level, or leave for the main menu, both at once. The
// level's info panel finishes its running animation meanwhile.

#include "game/dialogs/QuestionDialog.h"

class RestartDialog : public QuestionDialog {
 public:
  static constexpr int kDialogId = 3;
  enum ButtonId { RESTART_BUTTON_ID = 0, MENU_BUTTON_ID = 1 };

  RestartDialog(const std::wstring& header, const std::wstring& text);

  void UpdateF(float t) override;
  void ButtonDepress(int id) override;

 protected:
  // Over the main menu, after a leave, only the two buttons fade out.
  bool ShowsBox() override;
  void DrawTexts(Vireo::Graphics* g) override;
};
