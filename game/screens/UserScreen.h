#pragma once
// The profile page (screen action 1): the menu's background with the dialog
// box on it, a list whose first line opens the name dialog for a new
// profile and whose other lines are the profiles, and Delete and OK. A
// click on a name makes that profile current at once; Delete removes the
// selected profile without asking and saves nothing; OK closes the page on
// the next update, after which the application shows the main menu again
// and saves the profiles. Play never reaches it: the menu opens the profile
// list dialog instead.

#include <memory>

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/ListListener.h"
#include "framework/widgets/Widget.h"

namespace Vireo {
class ButtonWidget;
class DDImage;
class ListWidget;
class ScrollbarWidget;
}  // namespace Vireo
class GameAppFace;

class UserScreen : public Vireo::Widget, public Vireo::ButtonListener, public Vireo::ListListener {
 public:
  enum ButtonId { DELETE_BUTTON_ID = 1, OK_BUTTON_ID = 2 };

  Vireo::ListWidget* mList = nullptr;            // owned
  Vireo::ScrollbarWidget* mScrollbar = nullptr;  // owned
  GameAppFace* mApp;
  bool mCloseRequested = false;
  Vireo::ButtonWidget* mButtons[2] = {};  // Delete, OK (owned)
  int mState = 0;                         // 0 fading in, 1 shown, 2 fading out, 3 faded out
  std::unique_ptr<Vireo::DDImage> mButtonCopy;
  int mAlpha = 0;

  explicit UserScreen(GameAppFace* app);
  ~UserScreen() override;

  void AddedToManager(Vireo::WidgetManager* manager) override;
  void RemovedFromManager(Vireo::WidgetManager* manager) override;
  void Update() override;
  void UpdateF(float t) override;
  void Draw(Vireo::Graphics* g) override;
  using Vireo::Widget::MouseDown;
  void MouseDown(int x, int y, int button, int clicks) override {}

  virtual void Setup();
  virtual void SetAlpha(int alpha);
  virtual void SetState(int state) { mState = state; }

  using Vireo::ButtonListener::ButtonPress;
  void ButtonDepress(int id) override;
  void ListClicked(int id, int lineIndex, int clicks) override;

  // The new-profile line, then one line per profile; selects the current one.
  void UpdateList();
  // Takes the page away and hands control back to the application.
  void Close();

 private:
  // The box's top-left corner on the screen, from its size (point 75).
  void BoxCorner(int* x, int* y) const;
};
