// The main menu against an application that is not started: the fades and
// their update counts, what each control leads to, the welcome line, the
// star effect, and the decoration's random draws, swing and garland.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/directx/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/SysFont.h"
#include "framework/widgets/ButtonWidgetFlex.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "game/dialogs/DemoDialog.h"
#include "game/dialogs/InfoDialog.h"
#include "game/dialogs/NameDialog.h"
#include "game/dialogs/UserDialog.h"
#include "game/effects/EffectManager.h"
#include "game/recipes/EffectFactory.h"
#include "game/screens/ComicsScreen.h"
#include "game/screens/MainScreen.h"
#include "game/screens/MapScreen.h"
#include "game/services/GameHelpers.h"
#include "game/services/ProfileManager.h"
#include "platform/win32/CRuntimeRandom.h"
#include "tests/game/dialogs/DialogTestSupport.h"

namespace alembra::test {
namespace {

// Drives a MainScreen with the steps and clicks of DialogTest and checks the state, sounds,
// dialogs and next screens that follow. SetUp puts small known pictures, parameters and an effect
// recorder into global objects, so TearDown has to put the effect factory back before the fixture
// goes. A test stores a profile with Profile, builds the menu with Open and, where the fade
// matters, runs it with Shown, in that order. UpdatesUntil then counts the updates up to an
// outcome. The later tests leave the menu aside and work MainMenuDecoration or the static
// functions of MainScreen directly.
class Menu : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    for (Vireo::Image** p : {&IMAGE_MAIN_BTN_NORMAL, &IMAGE_MAIN_BTN_OVER, &IMAGE_MAIN_BTN_DOWN,
                             &IMAGE_MAIN_PLAY_BTN_NORMAL, &IMAGE_MAIN_PLAY_BTN_OVER, &IMAGE_MAIN_PLAY_BTN_DOWN})
      Picture(*p, 240, 60);
    Picture(IMAGE_MAIN_GIRL, 100, 200);
    Picture(IMAGE_LIGHT_RED, 8, 8);
    Picture(IMAGE_LIGHT_YELLOW, 8, 8);
    Picture(IMAGE_LIGHT_GREEN, 8, 8);
    Picture(IMAGE_DIALOG_BOX_NAME, 520, 300);
    // The values the tests compare against are set here, before a menu is built, so a changed
    // number must be changed in the expectations too: 24 and y 230 in the welcome line test, 100
    // in the veil test.
    ParamTestHook& hook = GetParams().GetTestHook();
    hook.SetArray(83, std::vector<Vireo::Point>{{260, 330}, {260, 410}, {260, 490}, {260, 570}});
    hook.SetArray(686, std::vector<std::wstring>{L"Play", L"Options", L"Credits", L"Quit"});
    hook.SetArray(895, std::vector<Vireo::Rect>{{250, 235, 200, 255}, {255, 255, 150, 255}});
    hook.SetArray(896, std::vector<Vireo::Rect>{{255, 230, 160, 255}, {255, 255, 255, 255}});
    hook.SetInt(66, 100);
    hook.SetPoint(41, {647, 230});
    hook.SetPoint(63, {655, 170});
    hook.SetInt(52, 24);
    hook.SetString(17, L"Completed");
    hook.SetString(40, L"Welcome, ");
    hook.SetPoint(72, {1024, 768});
    SOUND_UI_CANT_USE = kCantUse;
    // Records the type asked for and builds no effect. The lambda holds this, so it must not
    // outlive the fixture.
    GetEffectManager().SetFactory([this](int type, double, double, const EffectArgs&) -> CEffect* {
      effects_.push_back(type);
      return nullptr;
    });
    ProfileManager& profiles = GetProfileManager();
    profiles.app = app_.get();
    app_->mProfilesChecksum = GameApp::kNoProfilesChecksum;
    // Has to follow the base SetUp: constructing a GameApp sets the flag again, and the first menu
    // frame drawn in a test would then be blank.
    MainScreen::sFirstDraw = false;
  }
  void TearDown() override {
    CloseMenu();
    TearDownScreens();
    GetEffectManager().SetFactory(&CreateEffectFromRecipe);
    SOUND_UI_CANT_USE = 0;
    DialogTest::TearDown();
  }
  // Does no harm when there is no menu, but a menu that closed itself on the way to another screen
  // must have menu_ set to null first, or Close would be called on it a second time. The delete
  // list is processed last, after both pointers to the menu are cleared.
  void CloseMenu() {
    if (menu_) menu_->Close();
    menu_ = nullptr;
    app_->mMainScreen = nullptr;
    app_->ProcessSafeDeleteList();
  }
  // Takes down whatever Play led to. Each screen leaves the widget manager before it is queued for
  // deletion, and the application's pointers are cleared before the queue is processed, so nothing
  // is left pointing at a deleted screen.
  void TearDownScreens() {
    for (Vireo::Widget* s :
         {static_cast<Vireo::Widget*>(app_->mMapScreen), static_cast<Vireo::Widget*>(app_->mComicsScreen)}) {
      if (!s) continue;
      app_->mWidgetManager->RemoveWidget(s);
      app_->SafeDeleteWidget(s);
    }
    app_->mMapScreen = nullptr;
    app_->mComicsScreen = nullptr;
    app_->ProcessSafeDeleteList();
  }
  // One saved profile (or none, with an empty name); finished: the ending
  // seen and the game completed, as the ending story leaves them.
  void Profile(bool introSeen, bool finished = false, const std::wstring& name = L"Ann") {
    // One flag stands for both here; the overload below sets them apart.
    Profile(introSeen, finished, finished, name);
  }
  void Profile(bool introSeen, bool endingSeen, bool completed, const std::wstring& name) {
    ProfileManager& profiles = GetProfileManager();
    profiles.profiles.clear();
    if (!name.empty()) {
      PlayerProfile p;
      p.name = name;
      p.introSeen = introSeen;
      p.gameFinished = endingSeen;
      p.finishedNotice = completed;
      profiles.profiles.push_back(p);
    }
    profiles.currentIndex = 0;
    // A failed ASSERT leaves this helper but not the calling test, which goes on with whatever was
    // saved.
    ASSERT_TRUE(profiles.SaveProfiles());
  }
  MainScreen* Open(bool fadeIn = true, bool noStars = false) {
    menu_ = new MainScreen(app_.get());
    app_->mMainScreen = menu_;
    menu_->Setup(fadeIn);
    // Set after Setup and before the widget is added: the stars come from one of the calls below,
    // so the flag still stops them in time.
    menu_->mNoStars = noStars;
    menu_->Resize(0, 0, 1024, 768);
    app_->mWidgetManager->AddWidget(menu_);
    return menu_;
  }
  // Steps until the menu has faded in.
  void Shown() {
    // The limit keeps a menu that never shows from hanging the test; running into it reports
    // nothing here, and the checks that follow fail instead. The further update matters because
    // full alpha is expected one update after the state turns to shown.
    for (int i = 0; i < 100 && menu_->mMenuState != MainScreen::MENU_SHOWN; ++i) Step();
    Step();
  }
  // Updates until cond holds; the number of updates it took (0: never).
  template <typename F>
  int UpdatesUntil(F cond, int most = 500) {
    // Steps before it asks, so a condition that holds already still gives 1, and 0 is left to mean
    // that the limit ran out.
    for (int n = 1; n <= most; ++n) {
      Step();
      if (cond()) return n;
    }
    return 0;
  }

  // Must differ from kClick, or the sound checks could not tell a refused Play from an accepted
  // one.
  static constexpr int kCantUse = 42;
  MainScreen* menu_ = nullptr;
  std::vector<int> effects_;
};

// Fifty steps of 0.02 bring 1.0 to about zero but not below it, and the fade ends on a strict
// comparison, so it takes one more. The same 51 is then expected of the menu itself.
TEST_F(Menu, FadeStepsOfTwoHundredthsInSinglePrecisionTakeFiftyOneUpdates) {
  float fade = 1.0f;
  int updates = 0;
  while (!(fade < 0.0f)) fade -= 0.02f, ++updates;
  EXPECT_EQ(updates, 51);

  Profile(true);
  Open();
  Shown();
  Click(menu_->Control(MainScreen::OPTIONS_BUTTON));
  EXPECT_EQ(UpdatesUntil([&] { return app_->GetDialog(DemoDialog::kDialogId) != nullptr; }), 51);
  EXPECT_EQ(menu_->mAction, MainScreen::ACTION_NONE);
  EXPECT_EQ(menu_->mUpdateCounter, 0);  // held while a dialog is open
  EXPECT_EQ(menu_->mFade, 1.0f);
  EXPECT_FALSE(menu_->mFadingOut);
}

TEST_F(Menu, PlayLeadsToTheMapOrTheStoryAfterItsFadeOut) {
  for (bool introSeen : {true, false}) {
    SCOPED_TRACE(introSeen);
    Profile(introSeen);
    Open(false);
    Shown();
    sounds_.clear();
    Click(menu_->Control(MainScreen::PLAY_BUTTON));
    EXPECT_TRUE(menu_->mFadingOut);
    EXPECT_EQ(sounds_, std::vector<int>{kClick});
    // Waits for either screen, so that a wrong turn shows up in the checks below and not as a
    // timeout.
    const int n = UpdatesUntil([&] { return app_->mMapScreen != nullptr || app_->mComicsScreen != nullptr; });
    EXPECT_EQ(n, 51);
    EXPECT_EQ(app_->mMapScreen != nullptr, introSeen);
    EXPECT_EQ(app_->mComicsScreen != nullptr, !introSeen);
    EXPECT_EQ(app_->mMainScreen, nullptr);
    menu_ = nullptr;  // closed itself
    TearDownScreens();
  }
}

TEST_F(Menu, AFinishedGameRefusesPlayWithItsMessage) {
  Profile(true, true);
  Open();
  Shown();
  sounds_.clear();
  // The refusal comes with the click itself: no update is stepped before the dialog is looked for,
  // and no fade-out starts.
  Click(menu_->Control(MainScreen::PLAY_BUTTON));
  EXPECT_EQ(sounds_, std::vector<int>{kCantUse});
  auto* info = dynamic_cast<InfoDialog*>(app_->GetDialog(InfoDialog::kDialogId));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->mText, L"Completed");
  EXPECT_EQ(menu_->mAction, MainScreen::ACTION_NONE);
  EXPECT_FALSE(menu_->mFadingOut);
}

// Play asks for the game-completed flag, not the ending-seen one: a profile
// file holding only the ending seen still plays (on to the map).
TEST_F(Menu, PlayIsRefusedByTheGameCompletedFlag) {
  struct Row {
    bool endingSeen, completed, refused;
  };
  // The first row tells the two flags apart: the ending seen without the completed flag still
  // plays. The second is its mirror image and is refused.
  for (const Row& row : {Row{true, false, false}, Row{false, true, true}, Row{true, true, true}}) {
    SCOPED_TRACE(testing::Message() << row.endingSeen << row.completed);
    Profile(true, row.endingSeen, row.completed, L"Ann");
    Open(false);
    Shown();
    sounds_.clear();
    Click(menu_->Control(MainScreen::PLAY_BUTTON));
    EXPECT_EQ(sounds_, std::vector<int>{row.refused ? kCantUse : kClick});
    EXPECT_EQ(app_->GetDialog(InfoDialog::kDialogId) != nullptr, row.refused);
    EXPECT_EQ(menu_->mFadingOut, !row.refused);
    if (row.refused) {
      // A refused Play leaves both the dialog and the menu open, so they are removed here before
      // the next row opens its own menu.
      app_->KillDialog(InfoDialog::kDialogId);
      CloseMenu();
    } else {
      EXPECT_EQ(UpdatesUntil([&] { return app_->mMapScreen != nullptr; }), 51);
      menu_ = nullptr;  // closed itself
    }
    TearDownScreens();
  }
}

TEST_F(Menu, PlayWithoutAProfileAsksForANameFirst) {
  // The first start's name dialog replaced by the quit question, answered
  // No: the menu has no player.
  Profile(false, false, L"");
  Open();
  ASSERT_TRUE(GetProfileManager().profiles.empty());
  Shown();
  Click(menu_->Control(MainScreen::PLAY_BUTTON));
  EXPECT_NE(dynamic_cast<NameDialog*>(app_->GetDialog(NameDialog::kDialogId)), nullptr);
  EXPECT_EQ(menu_->mAction, MainScreen::ACTION_NONE);
  EXPECT_FALSE(menu_->mFadingOut);
  // Longer than the 51 updates of a fade-out, so a Play that had started regardless would have
  // reached its screen by now.
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_EQ(app_->mMapScreen, nullptr);
  EXPECT_EQ(app_->mComicsScreen, nullptr);
}

TEST_F(Menu, CreditsTogglesItsModeAndOptionsLeavesIt) {
  Profile(true);
  Open();
  Shown();
  Click(menu_->Control(MainScreen::CREDITS_BUTTON));
  EXPECT_TRUE(menu_->InCreditsMode());
  EXPECT_FALSE(menu_->mDecoration.mGirl->mVisible);
  Click(menu_->Control(MainScreen::CREDITS_BUTTON));
  EXPECT_FALSE(menu_->InCreditsMode());
  EXPECT_TRUE(menu_->mDecoration.mGirl->mVisible);
  // Enters the mode a second time, so that Options has something to leave. It is left on the
  // click, while the options action is still waiting for its fade.
  Click(menu_->Control(MainScreen::CREDITS_BUTTON));
  Click(menu_->Control(MainScreen::OPTIONS_BUTTON));
  EXPECT_FALSE(menu_->InCreditsMode());
  EXPECT_EQ(menu_->mAction, MainScreen::ACTION_OPTIONS);
  EXPECT_EQ(Clicks(), 4);
}

TEST_F(Menu, TheProfileLinkFadesTheMenuOutOpensTheListAndFadesBackIn) {
  Profile(true);
  Open();
  Shown();
  Click(menu_->Control(MainScreen::PROFILE_LINK));
  EXPECT_EQ(menu_->mMenuState, MainScreen::MENU_FADING_OUT);
  // All five controls stop taking the mouse as soon as the fade starts, so no second action can be
  // begun during it.
  for (int id = 1; id <= 5; ++id) {
    EXPECT_TRUE(menu_->Control(id)->mDisabled);
    EXPECT_FALSE(menu_->Control(id)->mMouseVisible);
  }
  EXPECT_EQ(UpdatesUntil([&] { return app_->GetDialog(UserDialog::kDialogId) != nullptr; }), 51);
  EXPECT_EQ(menu_->mMenuState, MainScreen::MENU_HIDDEN);
  EXPECT_EQ(menu_->mMenuAlpha, 0);
  app_->KillDialog(UserDialog::kDialogId);
  // Greater than zero means that it happened at all; the number of updates is left open.
  EXPECT_GT(UpdatesUntil([&] { return menu_->mMenuState == MainScreen::MENU_SHOWN; }), 0);
  Step();
  EXPECT_EQ(menu_->mMenuAlpha, 255);
  for (int id = 1; id <= 5; ++id) EXPECT_FALSE(menu_->Control(id)->mDisabled);
}

TEST_F(Menu, QuitEndsTheApplicationAtOnce) {
  Profile(true);
  Open();
  // Clicked without waiting for Shown: Quit works while the menu is still fading in, and has no
  // fade-out of its own.
  Click(menu_->Control(MainScreen::QUIT_BUTTON));
  EXPECT_TRUE(app_->mShutdown);
}

TEST_F(Menu, AMissingLogoPictureHidesAndDisablesTheLogo) {
  // No "fsdata\\logo_na" or "logo_a" where this test runs.
  Profile(true);
  Open();
  // The control still exists without its picture, so code that asks for it by id gets a widget of
  // no size and not null.
  Vireo::Widget* logo = menu_->Control(MainScreen::LOGO);
  ASSERT_NE(logo, nullptr);
  EXPECT_FALSE(logo->mVisible);
  EXPECT_TRUE(logo->mDisabled);
  EXPECT_EQ(logo->mWidth, 0);
  EXPECT_EQ(logo->mHeight, 0);
}

TEST_F(Menu, FadesInToTwoHundredFiftyFourThenTwoHundredFiftyFive) {
  Profile(true);
  Open();
  std::vector<int> alphas;
  for (int i = 0; i < 30 && menu_->mMenuAlpha != 255; ++i) {
    Step();
    alphas.push_back(menu_->mMenuAlpha);
  }
  // Guards the index size() - 2 below and makes sure that the fade took more than a jump.
  ASSERT_GE(alphas.size(), 3u);
  EXPECT_EQ(alphas[0], 15);  // float parameter 63 x dt
  EXPECT_EQ(alphas[alphas.size() - 2], 254);
  EXPECT_EQ(alphas.back(), 255);
  // The veil over int parameter 66 updates, then none: lifted by the update
  // that passes them, whether frames were drawn or not (a replay draws other
  // frames than its recording).
  const int veil = std::max(1, GetParams().GetInt(66));
  // The counter has already moved during the fade above, so 120 further updates are enough to pass
  // 100. The veil is still expected at exactly 100 and gone at 101.
  for (int i = 0; i < 120 && menu_->mUpdateCounter <= veil; ++i) {
    EXPECT_TRUE(menu_->mFadeIn) << menu_->mUpdateCounter;
    Step();
  }
  EXPECT_GT(menu_->mUpdateCounter, veil);
  EXPECT_FALSE(menu_->mFadeIn);
  app_->mWidgetManager->DrawScreen();
  EXPECT_FALSE(menu_->mFadeIn);
}

TEST_F(Menu, AWelcomeLineOverTwoHundredThirtyFivePixelsMovesTheLinkDown) {
  Vireo::SysFont font("Arial", 12);
  // The global points at a local font, so it has to be cleared before the function ends.
  FONT_TEXT = &font;
  for (const std::wstring& name : {std::wstring(L"Ann"), std::wstring(60, L'W')}) {
    Profile(true, false, name);
    Open();
    Shown();
    // The shift is read after a draw, because the width of the line is measured with the font.
    app_->mWidgetManager->DrawScreen();
    EXPECT_EQ(menu_->mLinkShift, name.size() > 3 ? 24 : 0);
    // Checks the test's own premise: the short name must fit into 235 pixels in this font and the
    // long one must not. The link then stands at y 230 or 254.
    EXPECT_EQ(font.StringWidth(L"Welcome, " + name) > 235, name.size() > 3);
    EXPECT_EQ(menu_->Control(MainScreen::PROFILE_LINK)->mY, 230 + menu_->mLinkShift);
    CloseMenu();
  }
  FONT_TEXT = nullptr;
}

TEST_F(Menu, EveryEntryAddsTheStarsButTheOneBackFromTheCredits) {
  Profile(true);
  Open(true, false);
  EXPECT_EQ(effects_, std::vector<int>{29});
  CloseMenu();
  effects_.clear();
  // Closing and clearing first keeps the type recorded by the first menu out of this check.
  Open(false, true);
  EXPECT_TRUE(effects_.empty());
  EXPECT_FALSE(menu_->mNoStars);  // cleared: once only
}

TEST_F(Menu, TheFirstMenuFrameOfARunIsBlank) {
  Profile(true);
  Picture(IMAGE_MAIN_BG, 1024, 768);
  Open();
  auto target = std::make_unique<Vireo::DDImage>();
  target->Create(64, 64);
  // Clears the target before each draw, so a pixel left from an earlier frame cannot count. The
  // background covers the whole target, which makes the first pixel enough to tell a blank frame
  // from a drawn one.
  auto drawn = [&] {
    target->Clear();
    std::unique_ptr<Vireo::Graphics> g(target->GetGraphics());
    menu_->Draw(g.get());
    return target->GetBits()[0] != 0;
  };
  MainScreen::sFirstDraw = true;
  EXPECT_FALSE(drawn());
  EXPECT_TRUE(drawn());
}

// Each application's run starts as a program's does, also the second one
// of a process (a test's next run): its first menu frame is blank too.
TEST(MenuFirstFrame, EveryApplicationLeavesItsFirstMenuFrameBlank) {
  // Cleared first, so that a true value afterwards can come from the constructor alone.
  MainScreen::sFirstDraw = false;
  GameApp app;
  EXPECT_TRUE(MainScreen::sFirstDraw);
}

TEST_F(Menu, ThePlayStreakCrossesTheButtonEveryThreeHundredFiftyUpdates) {
  struct Row {
    int updates, menuAlpha;
    float rotation, scaleX, scaleY, x, y, drawY;
    int alpha;
  };
  // The position in the cycle is updates modulo 350, so 735 counts as 35. At 100 the rotation is
  // 100 x 0.002 = 0.2, scaleY 1 + 100 x 0.05 = 6, x 126 + 100 x 3.8 = 506 and drawY 10 + 100 x
  // 0.01 = 11. Alpha is 70 x menuAlpha / 255 rounded down: 128 gives 35 and 254 gives 69.
  const Row rows[] = {
      {0, 255, 0.0f, 0.7f, 1.0f, 126.0f, 259.0f, 10.0f, 70},
      {100, 128, 0.2f, 100.0f / 34.0f + 0.7f, 6.0f, 506.0f, 259.0f, 11.0f, 35},
      {349, 254, 0.698f, 349.0f / 34.0f + 0.7f, 18.45f, 349.0f * 3.8f + 126.0f, 259.0f, 13.49f, 69},
      {350, 255, 0.0f, 0.7f, 1.0f, 126.0f, 259.0f, 10.0f, 70},
      {700 + 35, 0, 0.07f, 35.0f / 34.0f + 0.7f, 2.75f, 35.0f * 3.8f + 126.0f, 259.0f, 10.35f, 0},
      {10, 900, 0.02f, 10.0f / 34.0f + 0.7f, 1.5f, 164.0f, 259.0f, 10.1f, 70},  // alpha held to 255 first
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.updates);
    const MainScreen::Streak s = MainScreen::StreakAt(row.updates, row.menuAlpha, 100, 200);
    EXPECT_FLOAT_EQ(s.rotation, row.rotation);
    EXPECT_FLOAT_EQ(s.scaleX, row.scaleX);
    EXPECT_FLOAT_EQ(s.scaleY, row.scaleY);
    EXPECT_FLOAT_EQ(s.x, row.x);
    EXPECT_FLOAT_EQ(s.y, row.y);
    EXPECT_FLOAT_EQ(s.drawY, row.drawY);
    EXPECT_EQ(s.alpha, row.alpha);
  }
}

// The decoration's draws, in the order they are made: the game's own
// generator for RandomFloat, the C runtime's for RandomInt.
TEST_F(Menu, TheDecorationDrawsItsRandomTimesInOrder) {
  ParamTestHook& hook = GetParams().GetTestHook();
  hook.SetArray(93, std::vector<float>{200, 600});
  hook.SetArray(92, std::vector<std::int32_t>{2, 6});
  hook.SetFPoint(24, {200, 500});
  hook.SetFPoint(32, {250, 600});
  hook.SetFPoint(31, {500, 1200});
  hook.SetInt(72, 220);
  hook.SetArray(695, std::vector<std::wstring>{L"a", L"b", L"c"});
  GameRandomState() = 1;
  crt::srand(7);
  MainMenuDecoration d;
  d.Setup();
  // Both generators go back to the same seeds, so the draws below repeat those of Setup. A draw
  // added, dropped or moved in Setup shifts the later values of its generator and fails here.
  GameRandomState() = 1;
  crt::srand(7);
  const float burst = RandomFloat(200, 600);
  const int length = RandomInt(2, 6);
  const float cat = RandomFloat(200, 500), girl = RandomFloat(250, 600), sway = RandomFloat(500, 1200);
  EXPECT_EQ(d.mNextBurst, burst);
  EXPECT_EQ(d.mBurstLength, length);
  EXPECT_EQ(d.mNextCatBlink, cat);
  EXPECT_EQ(d.mNextGirlBlink, girl);
  EXPECT_EQ(d.mNextSway, sway);
  EXPECT_EQ(d.mSwayEnd, -1.0f);
  EXPECT_EQ(d.mFlameAlpha, 220);
  // 1536 + 100 + 180 = 1816, the 3 matching the three strings set above.
  EXPECT_EQ(d.mScrollPeriod, 2 * 768 + 100 + 60 * 3);
}

TEST_F(Menu, ASwingThatItsGrowthEndsAtOnceReachesItsFallOnTheFirstCall) {
  struct Row {
    float max, growth;
    int state;
  };
  // 68 x 0.25 + 70 >= 68 ends the growth on the first call.
  const Row rows[] = {{4, 3, MainMenuDecoration::SWAY_DYING}, {12, 0.5f, MainMenuDecoration::SWAY_GROWING}};
  // The first row starts at 4 x 0.25 + 3 = 4, which is its maximum, so it is already falling. The
  // second starts at 12 x 0.25 + 0.5 = 3.5, short of 12, and goes on growing.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.max);
    ParamTestHook& hook = GetParams().GetTestHook();
    hook.SetFloat(68, row.max);
    hook.SetFloat(70, row.growth);
    hook.SetFloat(71, 0.1f);
    hook.SetFPoint(31, {0, 0});  // the first swing at once
    hook.SetFPoint(30, {100, 100});
    MainMenuDecoration d;
    d.Setup();
    d.AdvanceTime(1.0f);
    d.UpdateF(1.0f);
    EXPECT_EQ(d.mSwayState, row.state);
    EXPECT_EQ(d.mSwayStep, 1.0f);
    EXPECT_FLOAT_EQ(d.mSwayAmplitude, std::min(row.max, row.max * 0.25f + row.growth));
  }
}

TEST_F(Menu, TheGarlandTakesWholeGroupsOfThreePoints) {
  auto lit = [&](std::vector<Vireo::FPoint> points) {
    GetParams().GetTestHook().SetArray(444, points);
    auto target = std::make_unique<Vireo::DDImage>();
    target->Create(64, 64);
    {
      // The inner block ends the Graphics before the pixels are counted.
      std::unique_ptr<Vireo::Graphics> g(target->GetGraphics());
      MainScreen::DrawLights(g.get());
    }
    int n = 0;
    for (std::uint32_t p : std::span(target->GetBits(), 64 * 64)) n += p != 0;
    return n;
  };
  EXPECT_EQ(lit({}), 0);
  // Two points make no whole group, so nothing is drawn. With a third, at x 50, the 8 pixel
  // pictures still fit into the 64 pixel target.
  EXPECT_EQ(lit({{10, 10}, {30, 10}}), 0);
  EXPECT_GT(lit({{10, 10}, {30, 10}, {50, 10}}), 0);
}

TEST_F(Menu, ACreditsScrollMadeHugeByItsSpeedIsBroughtBackAtOnce) {
  // At 1e30 taking off one period at a time would not change a float at all, so a loop doing that
  // would never end. NaN fails every ordered comparison, so a range test written the wrong way
  // round would let it through.
  for (float speed : {1e9f, 1e30f, std::nanf("")}) {
    SCOPED_TRACE(speed);
    GetParams().GetTestHook().SetFloat(62, speed);
    MainMenuDecoration d;
    d.Setup();
    d.EnterCreditsMode();
    for (int i = 0; i < 5; ++i) d.UpdateF(1.0f);
    auto target = std::make_unique<Vireo::DDImage>();
    target->Create(16, 16);
    std::unique_ptr<Vireo::Graphics> g(target->GetGraphics());
    d.DrawCreditsScroll(g.get());
    // Both bounds are asked for inside one EXPECT_TRUE, which an offset of NaN cannot satisfy.
    EXPECT_TRUE(d.mScrollOffset >= 0.0f && d.mScrollOffset <= d.mScrollPeriod);
  }
}

}  // namespace
}  // namespace alembra::test
