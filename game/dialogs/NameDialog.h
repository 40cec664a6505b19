#pragma once
// Asks for a new player's name (dialog 3). OK, or Return in the name field,
// takes the name: a bad one (empty, or the name of another profile) is
// refused with a message and the dialog stays; a good one becomes a new
// profile, the profiles file is saved and only then is the new profile made
// current, and the dialog goes at once. Cancel fades it out, first making a
// profile with the default name when none exists, so that the game never
// goes on without one. Opened with a profile's index it renames that
// profile instead, in memory until the next save.

#include <string>

#include "framework/widgets/EditListener.h"
#include "game/dialogs/GameDialog.h"

class MyEditWidget;

class NameDialog : public GameDialog, public Vireo::EditListener {
 public:
  static constexpr int kDialogId = 3;
  static constexpr int kMaxNameChars = 17;
  enum ButtonId { CANCEL_BUTTON_ID = 1, OK_BUTTON_ID = 2 };

  MyEditWidget* mNameField;  // owned
  int mProfileIndex;
  Vireo::ButtonWidget* mCancelButton;  // owned through the frame
  Vireo::ButtonWidget* mOkButton;

  explicit NameDialog(int profileIndex);
  ~NameDialog() override;

  void AddedToManager(Vireo::WidgetManager* manager) override;
  void RemovedFromManager(Vireo::WidgetManager* manager) override;
  void Update() override;
  void Draw(Vireo::Graphics* g) override;
  void SetAlpha(int a) override;
  using GameDialog::ButtonDepress;
  void ButtonDepress(int id) override;

  void EditTextEntered(int id, const std::wstring& text) override;
  bool AllowChar(int id, wchar_t c) override;

  // Takes the field's name over: true when it was good and the dialog closed.
  bool AcceptName();

  // Opens a name dialog for a new profile, centred on its box.
  static void OpenNew();

 protected:
  void LayOut() override;
  void DrawTexts(Vireo::Graphics* g) override;
  void Close() override;
};
