#pragma once
// What every game dialog shares: its box comes from a picture, it fades in
// after it is added and out after one of its own push buttons is pressed,
// hands its child widgets faded copies of their pictures so that they fade
// with the box, draws its own texts, cannot be dragged, plays the click on
// every press, and removes itself through the application once faded out.

#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/Color.h"
#include "framework/widgets/Dialog.h"

namespace Vireo {
class ButtonWidget;
class DDImage;
class Image;
}  // namespace Vireo

class Board;
class GameAppFace;

class GameDialog : public Vireo::Dialog {
 public:
  enum State { STATE_FADING_IN = 0, STATE_SHOWN = 1, STATE_FADING_OUT = 2, STATE_CLOSING = 3, STATE_HIDDEN = 4 };

  int mState = STATE_FADING_IN;
  int mAlpha = 0;  // 0 to 255
  // What a confirmation answered for this dialog: 1 yes, 0 no, -1 nothing
  // yet (the in-game menu keeps its own pending step here: 0 resume, 1
  // options, 2 restart, 3 main menu).
  int mPendingAction = -1;

  // The box picture is a resource variable, read when the dialog is made.
  GameDialog(Vireo::Image* box, int id, const std::wstring& header, const std::wstring& lines);
  ~GameDialog() override;

  // Refreshes the faded copies for alpha a.
  virtual void SetAlpha(int a) = 0;
  virtual void SetState(int state) { mState = state; }

  void AddedToManager(Vireo::WidgetManager* manager) override;
  void RemovedFromManager(Vireo::WidgetManager* manager) override;
  using Vireo::Dialog::Resize;
  void Resize(int x, int y, int width, int height) override;
  void Update() override;
  void UpdateF(float t) override;
  void Draw(Vireo::Graphics* g) override;
  using Vireo::Dialog::MouseDown;
  // A game dialog stays where it was put.
  void MouseDown(int x, int y, int button, int clicks) override {}
  using Vireo::Dialog::ButtonPress;

  // The dialog's own push buttons, in the order they were made.
  const std::vector<Vireo::ButtonWidget*>& Buttons() const { return mButtons; }
  void SetButtonsDisabled(bool disabled);

  // The alpha units one fade step moves: the speed times t, truncated, and
  // never less than 1, so that a missing or tiny speed still ends the fade.
  static int FadeStep(float speed, float t);
  // How far a message of this wrapped height is moved down: d1 for one
  // line or less, d2 for more than two lines, else 0.
  static int MessageOffset(int wrappedHeight, int lineHeight, int d1, int d2) {
    return wrappedHeight <= lineHeight ? d1 : wrappedHeight > 2 * lineHeight ? d2 : 0;
  }
  // The first colour of int array 893 (the buttons' and dialogs' text) or
  // the second (highlighted text), its alpha replaced by a when a >= 0.
  static Vireo::Color TextColor(int which, int a = -1);
  static int ClampAlpha(int a) { return a < 0 ? 0 : a > 255 ? 255 : a; }
  // The copy made anew at the source's size and the source drawn into it in
  // white at alpha a; the copy is left as it is without a source.
  static void FadeCopy(Vireo::DDImage* copy, Vireo::Image* source, int a);

  // Constructs the dialog's subclass, sizes it to its box centred on the
  // 1024 x 768 screen and adds it to the application under its id.
  static void Open(GameDialog* dialog, Vireo::Image* box);

 protected:
  // Makes one of the dialog's push buttons, kept and owned by the dialog.
  Vireo::ButtonWidget* AddPushButton(int id, const std::wstring& label);
  // Places the child widgets after a Resize (mX and mY are the dialog's).
  virtual void LayOut() {}
  // Whether the box is drawn now (some dialogs show it only over a level).
  virtual bool ShowsBox() { return true; }
  // The dialog's own texts, after the box.
  virtual void DrawTexts(Vireo::Graphics* g) {}
  // State 3: the dialog asks the application to remove it.
  virtual void Close();
  // States 0 to 3 as every dialog has them.
  void FadeStates(float t);
  // One step of the fade in (true once it has arrived, at `arrival`) and of
  // the fade out (true once at 0), at the parameter table's speeds; and the
  // alpha held at a value (true when it had to be set).
  bool FadeIn(float t, int arrival);
  bool FadeOut(float t);
  bool HoldAlpha(int alpha);
  // The message recipe: text in rect parameter 12, moved down by d1 when it
  // takes one line or less, by d2 when it takes more than two.
  void DrawMessage(Vireo::Graphics* g, const std::wstring& text, int d1, int d2);
  // The faded copy given to a push button as its normal picture, with its
  // label colour at alpha a.
  static void FadeButton(Vireo::ButtonWidget* button, Vireo::DDImage* copy, int a);
  static void PlayClick();
  // The game application, and its play widget (null without a level or
  // mini-game on screen).
  static GameAppFace* Game();
  static Board* GameBoard();

  std::unique_ptr<Vireo::DDImage> mButtonCopy;  // the push buttons' faded picture

 private:
  std::vector<Vireo::ButtonWidget*> mButtons;  // owned
};
