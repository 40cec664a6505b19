#pragma once
// A message with an OK button that closes it (dialog 2). It changes nothing
// outside itself; its opener sees it go only through the dialog count.

#include "game/dialogs/GameDialog.h"

class InfoDialog : public GameDialog {
 public:
  static constexpr int kDialogId = 2;
  enum ButtonId { OK_BUTTON_ID = 0 };

  std::wstring mText;
  Vireo::ButtonWidget* mOkButton;  // owned through the frame

  InfoDialog(const std::wstring& header, const std::wstring& text);

  void SetAlpha(int a) override;
  void ButtonDepress(int id) override;
  void Draw(Vireo::Graphics* g) override;

 protected:
  void LayOut() override;
  void DrawTexts(Vireo::Graphics* g) override;
};
