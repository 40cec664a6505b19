#pragma once
// The game's main menu: a full-screen widget with its background, four menu
// buttons (Play, Options, Credits, Quit), a text link to the profile list,
// a welcome line with the current player's name, a logo that opens the
// game's web site, and the animated decoration with its credits mode. A
// choice fades the screen out over 51 updates and then opens a dialog or
// asks the game application for the next screen; the menu itself fades in
// (and, entering from the title, the comics, the map or a level, lifts a
// black veil) each time it is built.

#include <memory>

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"
#include "game/board/BlackDrawer.h"
#include "game/screens/MainMenuDecoration.h"

class GameAppFace;

namespace Vireo {
class ButtonWidgetFlex;
class DDImage;
class HyperlinkWidget;
}  // namespace Vireo

class MainScreen : public Vireo::Widget, public Vireo::ButtonListener {
 public:
  // The controls' ids.
  enum ButtonId {
    PLAY_BUTTON = 1,
    OPTIONS_BUTTON = 2,
    CREDITS_BUTTON = 3,
    QUIT_BUTTON = 4,
    PROFILE_LINK = 5,
    LOGO = 6
  };
  // What a choice leads to once the screen has faded: the profile list, the
  // episode map, the credits screen, the options, the story comics.
  enum Action {
    ACTION_NONE = -1,
    ACTION_PROFILES = 1,
    ACTION_MAP = 2,
    ACTION_CREDITS = 3,
    ACTION_OPTIONS = 5,
    ACTION_STORY = 6
  };
  enum MenuState { MENU_FADING_IN = 0, MENU_SHOWN = 1, MENU_FADING_OUT = 2, MENU_INERT = 3, MENU_HIDDEN = 4 };

  GameAppFace* mApp;
  Vireo::ButtonWidgetFlex* mButtons[4] = {};  // ids 1 to 4 (owned)
  Vireo::HyperlinkWidget* mProfileLink = nullptr;
  Vireo::ButtonWidgetFlex* mLogoButton = nullptr;
  int mUpdateCounter = 0;  // updates since the screen started or a dialog was last open
  int mAction = ACTION_NONE;
  float mFade = 1.0f;  // the chosen action's fade-out, in 0.02 steps
  bool mFadeIn = false;
  bool mFadingOut = false;  // the veil follows the fade (Play only)
  BlackDrawer mOverlay;
  int mMenuState = MENU_FADING_IN;
  int mMenuAlpha = 0;  // buttons, link and welcome line
  std::unique_ptr<Vireo::DDImage> mFadedButtonImage;
  std::unique_ptr<Vireo::DDImage> mFadedPlayImage;
  int mLinkShift = 0;     // the link's drop when the welcome line wraps
  bool mNoStars = false;  // no star effect this once (back from the credits)
  MainMenuDecoration mDecoration;

  // The first menu frame of an application's run draws nothing (set
  // again as each application is made).
  static bool sFirstDraw;

  explicit MainScreen(GameAppFace* app);
  ~MainScreen() override;

  // Stores fadeIn, reloads the player profiles and builds the decoration.
  void Setup(bool fadeIn);
  // Takes the buttons, the veil and the screen off the widget manager and
  // queues them for deletion; every effect goes unless the credits screen
  // follows.
  void Close();
  virtual void SetAlpha(int alpha);

  void AddedToManager(Vireo::WidgetManager* manager) override;
  void RemovedFromManager(Vireo::WidgetManager* manager) override;
  void Update() override;
  void UpdateF(float dt) override;
  void Draw(Vireo::Graphics* g) override;
  using Vireo::Widget::DrawOverlay;
  void DrawOverlay(Vireo::Graphics* g) override;
  // Keys do nothing here, not even Tab.
  void KeyDown(int key) override {}
  using Vireo::ButtonListener::ButtonPress;
  void ButtonDepress(int id) override;

  // The control of an id 1 to 6, or null (tests press them).
  Vireo::Widget* Control(int id) const;
  // The credits mode of the decoration, which the Credits button toggles.
  bool InCreditsMode() const { return mDecoration.mCreditsMode; }
  // The garland, as the credits screen draws it.
  static void DrawLights(Vireo::Graphics* g) { MainMenuDecoration::DrawLights(g); }

  // The light streak over the Play button at an update count: k = updates
  // modulo 350 turns it by k / 500 radians, scales it by (k / 34 + 0.7,
  // k / 20 + 1) and carries it by k x 3.8 across the button; its alpha is
  // the menu alpha x 70 / 255.
  struct Streak {
    float rotation, scaleX, scaleY, x, y, drawY;
    int alpha;
  };
  static Streak StreakAt(int updates, int menuAlpha, int playX, int playY);

  // One step of the menu's fade: speed x dt truncated and held to a range
  // an int sum keeps; a speed that is missing or not positive steps by 1,
  // so that the fade still ends.
  static int FadeStep(float speed, float dt);

 private:
  void MakeButtons(Vireo::WidgetManager* manager);
  void MakeLinkAndLogo(Vireo::WidgetManager* manager);
  void DeleteControls();
  void MenuFade(float dt);
  void SetControlsEnabled(bool enabled);
  void DrawWelcome(Vireo::Graphics* g);
  void Play();
  void OpenLogoLink();

  // The logo's pictures, loaded from the installation folder (owned).
  std::unique_ptr<Vireo::DDImage> mLogoNormal;
  std::unique_ptr<Vireo::DDImage> mLogoOver;
};
