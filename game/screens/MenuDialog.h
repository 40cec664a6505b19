#pragma once
// The in-game menu. Until it is built this is a stand-in with two of its
// ways out: resume (the dialog closes and the board has the focus again) and
// leave for the main menu (the application closes the board and logs the
// level as aborted). Restart and the options come with the menu itself.

#include <string>

#include "framework/widgets/Dialog.h"

class GameApp;

class MenuDialog : public Vireo::Dialog {
 public:
  static constexpr int kDialogId = 5;

  MenuDialog(const std::wstring& header, const std::wstring& text);

  using Vireo::Dialog::ButtonPress;
  void ButtonDepress(int id) override;
};
