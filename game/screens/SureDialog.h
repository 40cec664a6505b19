#pragma once
// The yes/no confirmation. Until it is built this is a stand-in: it asks its
// question; yes to the quit question ends the game (there is no level whose
// menu would hear the answer), no closes the dialog.

#include <string>

#include "framework/widgets/Dialog.h"

class SureDialog : public Vireo::Dialog {
 public:
  static constexpr int kDialogId = 3;

  SureDialog(const std::wstring& header, const std::wstring& lines);

  using Vireo::Dialog::ButtonPress;
  void ButtonDepress(int id) override;
};
