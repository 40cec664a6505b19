#pragma once
// The play widget: it runs a bar level or one of the two mini-games, hands
// them its updates (only while no dialog is open and it is not paused), its
// fractional updates, draws and mouse events, fades in when a level starts
// and out before the application's next screen, dims the game under its
// dialogs and its pause text through its fade overlay, and owns the menu
// button, the bar level's start button and mini-game 1's hint button, which
// slides in from the edge of the screen. A click resumes a paused board.
//
// The letters typed on it are kept towards the developer code; in developer
// mode keys end the placeholder bar level (see LevelManager).

#include <string>

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"
#include "game/board/BlackDrawer.h"

class GameAppFace;

namespace Vireo {
class ButtonWidget;
}

class Board : public Vireo::Widget, public Vireo::ButtonListener {
 public:
  enum Mode { MODE_NONE = -1, MODE_BAR = 0, MODE_MG1 = 1, MODE_MG2 = 2 };
  enum ButtonId { MENU_BUTTON_ID = 1, START_BUTTON_ID = 2, MG1_BUTTON_ID = 3 };
  // The developer code typed on the level screen, and the developer keys
  // that win and lose the placeholder bar level.
  static constexpr char kDeveloperCode[] = "elixir";
  static constexpr int kWinKey = '1';
  static constexpr int kLoseKey = '2';

  GameAppFace* mApp;
  int mMode = MODE_NONE;
  int mStartedA = 0;  // the level (or -1) and the episode or number StartLevel was given
  int mStartedB = 0;
  int mSureAnswer = -1;      // the confirmation answer: -1 pending, 0 no, 1 yes
  bool mFading = false;      // the fade-out before the pending mode runs
  float mFadeCountdown = 0;  // what is left of the fade-out
  int mPendingMode = 0;      // the mode handed back when the countdown ends
  bool mPaused = false;
  int mFadeInCount = 0;  // updates since the start, up to int parameter 66
  float mDim = 0.0f;     // how far the game is dimmed, 0 to the dim depth
  Vireo::ButtonWidget* mMenuButton = nullptr;
  Vireo::ButtonWidget* mStartButton = nullptr;  // bar levels only
  Vireo::ButtonWidget* mMG1Button = nullptr;    // null before the board is added
  float mMG1ButtonX = 0.0f;                     // where the hint button is on its slide
  BlackDrawer mOverlay;

  explicit Board(GameAppFace* app);
  ~Board() override;
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  // Sets the confirmation answer to -1, then mode 0 starts bar level a of
  // episode b, mode 1 mini-game 1 number b, mode 2 mini-game 2 number b, each
  // followed by the statistics log's level start; other modes false.
  bool StartLevel(int mode, int a, int b);
  // The board's timers, counters, button flags and fade start again.
  void Reset();
  // Takes its buttons, its fade overlay and itself off the widget manager,
  // queues itself for deletion, then clears the level manager and both
  // mini-game managers.
  void Close();
  void DisableAllButtons();
  // Sets the paused flag unless a dialog is open; whether it is paused.
  bool Pause();
  void ShowMG1Button();
  void EnableMG1Button();
  void DisableMG1Button();
  void HideStartButton();
  // Draws the board's own buttons where they are visible (the fade overlay
  // repaints them over the dimmed game).
  virtual void DrawButtons(Vireo::Graphics* g);

  void AddedToManager(Vireo::WidgetManager* manager) override;
  void RemovedFromManager(Vireo::WidgetManager* manager) override;
  void Update() override;
  void UpdateF(float dt) override;
  void Draw(Vireo::Graphics* g) override;
  void KeyDown(int key) override;
  void MouseMove(int x, int y) override;
  void MouseDrag(int x, int y) override;
  void MouseDown(int x, int y, int clickCount) override;
  void MouseDown(int x, int y, int button, int clicks) override { Widget::MouseDown(x, y, button, clicks); }
  void MouseUp(int x, int y, int clickCount) override;
  void MouseUp(int x, int y, int button, int clicks) override { Widget::MouseUp(x, y, button, clicks); }
  void MouseUp(int x, int y) override { Widget::MouseUp(x, y); }
  using Vireo::ButtonListener::ButtonPress;
  void ButtonDepress(int id) override;

  // Whether the hint button rests at its place (the x of point parameter 50).
  bool IsMG1ButtonAtRest() const;

 private:
  bool DialogOpen() const;
  // The overlay for this frame; true when the game is dimmed and nothing
  // else is drawn.
  bool RequestOverlay();
  void OpenMenu();
  void SlideMG1Button(float dt);
  Vireo::ButtonWidget* MakeButton(int id, const std::wstring& label, int x, int y);
  void DeleteButtons();
};
