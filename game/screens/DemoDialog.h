#pragma once
// The options dialog (dialog 7). Until it is built this is a stand-in: it
// holds the full-screen check box the game application keeps in step with
// the screen mode, and one button that closes it.

#include <string>

#include "framework/widgets/CheckboxListener.h"
#include "framework/widgets/Dialog.h"

namespace Vireo {
class Checkbox;
}

class DemoDialog : public Vireo::Dialog, public Vireo::CheckboxListener {
 public:
  static constexpr int kDialogId = 7;

  Vireo::Checkbox* mFullScreenCheckbox;  // owned
  int mFullScreenReports = 0;            // how often the box reported a change

  DemoDialog(const std::wstring& header, const std::wstring& lines);
  ~DemoDialog() override;

  void AddedToManager(Vireo::WidgetManager* manager) override;
  void RemovedFromManager(Vireo::WidgetManager* manager) override;
  void Resize(int x, int y, int width, int height) override;
  using Vireo::Dialog::ButtonPress;
  using Vireo::Dialog::Resize;
  void ButtonDepress(int id) override;
  void CheckboxChecked(int id, bool checked) override;
};
