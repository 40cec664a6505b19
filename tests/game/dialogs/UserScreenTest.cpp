// The profile screen of screen action 1: its list of the new-profile line
// and the profiles, clicks that make a profile current, Delete at once and
// unsaved, the name dialog from the first line, and OK closing the page on
// the next update with the profiles saved by the application.

#include <gtest/gtest.h>

#include "framework/directx/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/dialogs/NameDialog.h"
#include "game/screens/MainScreen.h"
#include "game/screens/UserScreen.h"
#include "tests/game/dialogs/ProfileTestSupport.h"

namespace alembra::test {
namespace {

class ProfileScreen : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    GetParams().GetTestHook().SetPoint(75, {520, 440});
    GetParams().GetTestHook().SetPoint(30, {292, 540});
    GetParams().GetTestHook().SetPoint(31, {582, 540});
    GetParams().GetTestHook().SetString(53, L"new");
    Picture(IMAGE_MAIN_BG, 1024, 768);
  }
  void TearDown() override {
    if (app_->mUserScreen) {
      app_->mWidgetManager->RemoveWidget(app_->mUserScreen);
      delete app_->mUserScreen;
      app_->mUserScreen = nullptr;
    }
    if (app_->mMainScreen) {
      app_->mWidgetManager->RemoveWidget(app_->mMainScreen);
      app_->mSafeDeleteList.remove_if([this](const auto& e) { return e.second == app_->mMainScreen; });
      delete app_->mMainScreen;
      app_->mMainScreen = nullptr;
    }
    ProfileTest::TearDown();
  }
  UserScreen* Show(int profiles, int current = 0) {
    if (profiles > 0) MakeProfiles(profiles, current);
    app_->ShowScreen(1);
    UserScreen* s = app_->mUserScreen;
    for (int i = 0; i < 40 && s->mState != 1; ++i) Step();
    sounds_.clear();
    return s;
  }
  void Draw(UserScreen* s) {
    Vireo::DDImage target;
    target.Create(1024, 768);
    Vireo::Graphics g(&target);
    s->Draw(&g);
  }
  void ClickLine(UserScreen* s, int line) {
    const int x = s->mList->mX + 50, y = s->mList->mY + 4 + line * 18 + 9;
    Vireo::WidgetManager* m = app_->mWidgetManager;
    m->MouseMove(1, 1);
    m->MouseMove(x, y);
    m->MouseDown(x, y, 1);
    m->MouseUp(x, y, 1);
  }
};

TEST_F(ProfileScreen, ClicksDeleteAndOk) {
  UserScreen* s = Show(3, 2);
  EXPECT_EQ(s->mList->mLines, (std::vector<std::wstring>{L"new", L"P1", L"P2", L"P3"}));
  EXPECT_EQ(s->mList->mSelectIdx, 3);
  const SavedProfiles before = Saved();
  ClickLine(s, 2);
  EXPECT_EQ(GetProfileManager().currentIndex, 1);
  EXPECT_EQ(Saved(), before);
  // Deleting the current profile, not the first: the one before it becomes
  // current and its line is selected; nothing is saved yet.
  ClickLine(s, 3);
  Press(s->mButtons[0]);
  EXPECT_EQ(sounds_, std::vector<int>{kClick});
  EXPECT_EQ(s->mList->mLines, (std::vector<std::wstring>{L"new", L"P1", L"P2"}));
  EXPECT_EQ(GetProfileManager().currentIndex, 1);
  EXPECT_EQ(s->mList->mSelectIdx, 2);
  EXPECT_EQ(Saved(), before);
  // OK closes on the next update; the menu comes back and the file is
  // written with the page's deletion (the menu reloads what was saved).
  Press(s->mButtons[1]);
  EXPECT_EQ(app_->mUserScreen, s);
  Step();
  EXPECT_EQ(app_->mUserScreen, nullptr);
  EXPECT_NE(app_->mMainScreen, nullptr);
  EXPECT_EQ(Saved().names, (std::vector<std::wstring>{L"P1", L"P2"}));
  EXPECT_EQ(Saved().currentIndex, 1);
}

TEST_F(ProfileScreen, TheNewProfileLineAndDeleteRefusals) {
  UserScreen* s = Show(1);
  ClickLine(s, 1);
  Press(s->mButtons[0]);  // one profile: refused
  EXPECT_EQ(sounds_, std::vector<int>{kCantUse});
  EXPECT_EQ(GetProfileManager().profiles.size(), 1u);
  sounds_.clear();
  s->mList->SetSelected(0);
  Press(s->mButtons[0]);  // the new-profile line: refused, the list kept
  EXPECT_EQ(sounds_, std::vector<int>{kCantUse});
  ClickLine(s, 1);
  ClickLine(s, 0);
  auto* name = dynamic_cast<NameDialog*>(app_->GetDialog(NameDialog::kDialogId));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(s->mList->mSelectIdx, 1);
  Draw(s);
  EXPECT_EQ(s->mButtons[0]->mY, 540 + 510);  // away while a dialog is open
  Type(L"Neo");
  app_->mWidgetManager->KeyDown(13);
  EXPECT_EQ(GetProfileManager().currentIndex, 1);
  EXPECT_EQ(s->mList->GetLineCount(), 2);  // shown only at the next rebuild
  Step();
  Draw(s);
  EXPECT_EQ(s->mButtons[0]->mY, 540);
  // OK with line 1 still selected makes its profile current again.
  Press(s->mButtons[1]);
  Step();
  EXPECT_EQ(GetProfileManager().currentIndex, 0);
  EXPECT_EQ(Saved().names, (std::vector<std::wstring>{L"P1", L"Neo"}));
  EXPECT_EQ(Saved().currentIndex, 0);
}

TEST_F(ProfileScreen, WithoutProfilesOnlyTheNewProfileLine) {
  app_->ShowScreen(1);
  UserScreen* s = app_->mUserScreen;
  EXPECT_EQ(s->mList->mLines, std::vector<std::wstring>{L"new"});
  // OK during the fade-in closes on the next update.
  s->ButtonDepress(UserScreen::OK_BUTTON_ID);
  Step();
  EXPECT_EQ(app_->mUserScreen, nullptr);
}

}  // namespace
}  // namespace alembra::test
