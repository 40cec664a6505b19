#pragma once
// The name entry dialog. Until it is built this is a stand-in: for a new
// profile (index -1) its one button adds a profile with a default name,
// makes it the current one and saves the profiles; then it closes.

#include "framework/widgets/Dialog.h"

class NameDialog : public Vireo::Dialog {
 public:
  static constexpr int kDialogId = 3;
  static constexpr const wchar_t* kDefaultName = L"Player";

  int mProfileIndex;  // the profile named here; -1 makes a new one

  explicit NameDialog(int profileIndex);

  using Vireo::Dialog::ButtonPress;
  void ButtonDepress(int id) override;
};
