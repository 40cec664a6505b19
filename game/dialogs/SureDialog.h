#pragma once
// The yes/no confirmation (dialog 3). It is not told what it asks: Yes ends
// the game for the quit question, or while a level or mini-game runs with
// no other dialog open; otherwise the answer goes to the play widget, where
// the in-game menu reads it (a yes only once the whole screen has faded to
// black, the dialog then waiting to be removed by the menu), or, without a
// play widget, to the open dialog 5.

#include "game/dialogs/QuestionDialog.h"

class SureDialog : public QuestionDialog {
 public:
  static constexpr int kDialogId = 3;
  enum ButtonId { YES_BUTTON_ID = 0, NO_BUTTON_ID = 1 };

  std::wstring mText;  // the question
  int mAnswer = -1;    // 1 after Yes while a play widget exists
  int mBlackFade = 0;  // 0 to 255, growing after such a Yes

  SureDialog(const std::wstring& header, const std::wstring& text);

  void UpdateF(float t) override;
  void ButtonDepress(int id) override;

 protected:
  void DrawTexts(Vireo::Graphics* g) override;
  void Close() override;
};
