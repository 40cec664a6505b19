#pragma once
// The two-button dialogs (the restart question and the yes/no
// confirmation): a message in the box and two push buttons placed from int
// array 90, sharing one faded copy of the button picture.

#include "game/dialogs/GameDialog.h"

class QuestionDialog : public GameDialog {
 public:
  Vireo::ButtonWidget* mFirstButton;  // owned through the frame
  Vireo::ButtonWidget* mSecondButton;

  QuestionDialog(int id, const std::wstring& header, const std::wstring& lines, const std::wstring& first,
                 const std::wstring& second);

  void SetAlpha(int a) override;

 protected:
  void LayOut() override;
};
