#pragma once
// What the screens that are still stand-ins share: a full-screen widget that
// draws a background picture and its own name, and offers its exits as plain
// buttons in a column; a press reaches the screen's Exit with the button's
// number. The screens that replace a stand-in do not use it.

#include <string>
#include <utility>
#include <vector>

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"

class GameApp;

namespace Vireo {
class ButtonWidget;
class Image;
}  // namespace Vireo

class StandInScreen : public Vireo::Widget, public Vireo::ButtonListener {
 public:
  GameApp* mApp;

  StandInScreen(GameApp* app, std::wstring name, Vireo::Image** background);
  ~StandInScreen() override;

  // Adds an exit: a button with this label that calls Exit (id).
  void AddExit(int id, const std::wstring& label);
  // Takes the buttons and the screen off the widget manager and queues the
  // screen for deletion.
  void TakeOff();
  void SetButtonsDisabled(bool disabled);
  // The button of an exit, or null (tests press them).
  Vireo::ButtonWidget* ExitButton(int id) const;

  void AddedToManager(Vireo::WidgetManager* manager) override;
  void RemovedFromManager(Vireo::WidgetManager* manager) override;
  void Update() override;
  void Draw(Vireo::Graphics* g) override;
  using Vireo::ButtonListener::ButtonPress;
  void ButtonDepress(int id) override;

 protected:
  virtual void Exit(int id) = 0;

 private:
  std::wstring mName;
  Vireo::Image** mBackground;  // a resource variable, read when drawn
  std::vector<std::pair<int, Vireo::ButtonWidget*>> mExits;
};
