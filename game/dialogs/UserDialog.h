#pragma once
// The profile list (dialog 5): the profiles' names in a list with a scroll
// bar, an OK button that closes it keeping the selected profile current, a
// Delete button that asks first, and a link that opens the name dialog for
// a new profile. A click on a name makes that profile current at once; OK,
// the link and Delete with a line selected save the profiles file. The
// deletion follows only a yes to the question this list asked itself.

#include <string>

#include "framework/widgets/ListListener.h"
#include "game/dialogs/GameDialog.h"

namespace Vireo {
class HyperlinkWidget;
}
class MyListWidget;
class MyScrollbarWidget;
class SureDialog;

class UserDialog : public GameDialog, public Vireo::ListListener {
 public:
  static constexpr int kDialogId = 5;
  enum ButtonId { DELETE_BUTTON_ID = 0, OK_BUTTON_ID = 1, NEW_PROFILE_LINK_ID = 4 };

  Vireo::ButtonWidget* mDeleteButton;  // owned through the frame
  Vireo::ButtonWidget* mOkButton;
  MyListWidget* mList;            // owned
  MyScrollbarWidget* mScrollbar;  // owned
  Vireo::HyperlinkWidget* mLink;  // owned
  // The deletion question this list opened, while it is the open dialog 3;
  // only compared, never read.
  const SureDialog* mQuestion = nullptr;

  UserDialog(const std::wstring& header, const std::wstring& lines);
  ~UserDialog() override;

  void AddedToManager(Vireo::WidgetManager* manager) override;
  void RemovedFromManager(Vireo::WidgetManager* manager) override;
  void Update() override;
  void UpdateF(float t) override;
  void Draw(Vireo::Graphics* g) override;
  void KeyDown(int key) override;
  void MouseWheel(int delta) override;
  void SetAlpha(int a) override;
  using GameDialog::ButtonDepress;
  void ButtonDepress(int id) override;
  void ListClicked(int id, int lineIndex, int clicks) override;

  // Shows the profiles' names (rebuilt when their number changed) and
  // selects the current profile's line.
  void UpdateList();

 protected:
  void LayOut() override;
  void Close() override;

 private:
  // Whether the pending answer is this list's own question's.
  bool AnswerIsOurs();
};
